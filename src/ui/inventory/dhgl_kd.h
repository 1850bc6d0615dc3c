#pragma once

#include "framework/screens.h"
#include "inventory/orderbill.h"

#include <QDialog>
#include <QKeySequence>

class QComboBox;
class QLineEdit;
class QPushButton;

// The line dialog of a part picked from the order bill's search grid: one design in two
// variants, 订货开单 (TForm_dhgl_kd, appends a line carrying the picked row's id) and
// 订货开单[修改] (TForm_dhgl_kd_xg, changes the order's line of that part). Both write to the
// order of the bill that opened them and press that bill's Btn_lr_sx.
class PickedLineDialog : public QDialog {
    Q_OBJECT
public:
    PickedLineDialog(kv::ui::AppContext& ctx, QWidget* parent, bool edit);

    // Writes a field by its object name (edits, lists and the hidden boxes).
    void setField(const QString& name, const QString& text);
    QString field(const QString& name) const;
    void confirm();  // 确定 (F1)

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::inventory::OrderLineInput input() const;

    kv::ui::AppContext& ctx_;
    bool edit_;
    bool listsFilled_ = false;
    QLineEdit *ljdh_, *ljmc_, *kcsl_, *ckjg_, *ckjj_;
    QComboBox *cx_, *cd_, *dw_;
    QPushButton* ok_;
};

class TForm_dhgl_kd : public PickedLineDialog {
    Q_OBJECT
public:
    explicit TForm_dhgl_kd(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : PickedLineDialog(ctx, parent, false) {}
};

class TForm_dhgl_kd_xg : public PickedLineDialog {
    Q_OBJECT
public:
    explicit TForm_dhgl_kd_xg(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : PickedLineDialog(ctx, parent, true) {}
};
