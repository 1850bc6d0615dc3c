#pragma once

#include "db/error.h"
#include "framework/screens.h"

#include <QDialog>

class QGridLayout;
class QPushButton;
class QWidget;

namespace kv::ui {

class FieldNavigator;

// An add/edit dialog: labelled fields in Enter order (Left arrow goes back) ending in 确定(F1),
// 取消(F4) empties the fields without closing, Esc closes, Home / End go to the first / last field.
// Subclasses build their fields with addField() and implement save().
class EditDialog : public QDialog {
    Q_OBJECT
public:
    EditDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption);

    virtual void save() = 0;   // 确定 (F1)
    virtual void clearFields();  // 取消 (F4)
    QPushButton* okButton() const { return ok_; }

protected:
    // A field with its label (the label becomes the editor's buddy). `column` 0 or 1 places it in
    // the left or right half; `span` 2 takes the whole width. Fields join the Enter order as added.
    void addField(const QString& label, QWidget* editor, int column = 0, int span = 1);
    // A widget without label (check boxes) in the next row of a half.
    void addWidget(QWidget* w, int column = 0, int span = 1);
    // Shows a failed command's message; focuses the field it names.
    void showFailure(const Status& s);
    // Makes the Enter order from the fields added so far (called by the base when shown).
    void finishFields();
    void showEvent(QShowEvent* e) override;

    AppContext& ctx_;
    QList<QWidget*> fields_;

private:
    QGridLayout* grid_;
    QPushButton* ok_;
    QPushButton* cancel_;
    FieldNavigator* nav_;
    int rows_[2] = {0, 0};
};

}  // namespace kv::ui
