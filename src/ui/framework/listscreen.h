#pragma once

#include "db/listquery.h"
#include "framework/listgrid.h"
#include "framework/screens.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>

#include <functional>

class QVBoxLayout;

class QPushButton;

class QAction;
class QFormLayout;
class QGroupBox;
class QRadioButton;
class QToolBar;
class QVBoxLayout;

namespace kv::ui {

class FieldNavigator;

// A list screen: toolbar of standard commands with their keys and rights, a filter panel
// "[查询条件]" with the exact/fuzzy choice, and the list grid. Subclasses give the query, the
// filter and the add / edit / delete commands; query, print and export are done here, each
// writing its action-log row "<log name>(查询)", "(打印)", "(导出)".
class ListScreen : public QDialog {
    Q_OBJECT
public:
    // Standard commands; a command without a right is always allowed.
    struct Command {
        QString name;   // object name of the button (SB_1 ...)
        QString text;   // "新增"
        QKeySequence key;
        QString right;  // "qx298"
    };

    ListScreen(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
               const QString& logName);

    ListGrid* grid() const { return grid_; }
    bool exact() const;  // 精确查询 chosen

    // The commands.
    virtual void query();   // 查询 (Ins)
    virtual void cancel();  // 取消 (F4): empties the filter fields, chooses 模糊查询
    virtual void add() {}
    virtual void edit() {}
    virtual void remove() {}
    void print();
    void exportRows();
    // 删除 of the current row: asks "删除后不能恢复，确定要删除吗？", deletes through `del`, then
    // re-runs the list keeping the position and shows the new count.
    void removeCurrentRow(const std::function<Status(qint64)>& del);
    // Reloads the whole list without a filter (SB_sx) / re-runs keeping the position (Btn_xg_fresh).
    virtual void reloadAll();
    void refreshKeepPosition();

    QAction* command(const QString& name) const { return commands_.value(name); }

protected:
    // Builds the filter of the current filter fields.
    virtual Filter filter() const = 0;
    // Whether the filter fields can be read; a field that cannot (a date box showing a typed text
    // that is no date) is refused with its message and gets the focus. Checked before 查询.
    virtual bool filterTaken() { return true; }
    // The commands offered: add/edit/delete/print/export with their rights, then the fixed ones.
    void setupCommands(const QString& addRight, const QString& editRight, const QString& deleteRight,
                       const QString& printRight, const QString& exportRight);
    // A filter field on the left panel; the fields form the Enter order ending in 查询, leaving
    // out those added with `inEnterOrder` false.
    void addFilterField(const QString& label, QWidget* editor, bool inEnterOrder = true);
    void setQuery(std::unique_ptr<ListQuery> q) { grid_->setQuery(std::move(q)); }
    // 查询 and Ins need this right (checked when the screen is shown).
    void setQueryRight(const QString& right) { queryRight_ = right; }
    // Other captions for the exact / fuzzy choice.
    void setMatchCaptions(const QString& exact, const QString& fuzzy);
    // Adds a button of the screen's own under the filter fields (its action runs on click).
    void addFilterButton(QWidget* button);
    // The filter fields emptied by 取消.
    QList<QWidget*> filterFields() const { return filterFields_; }
    void showEvent(QShowEvent* e) override;

    AppContext& ctx_;
    QString logName_;

private:
    QAction* addCommand(const Command& c, void (ListScreen::*slot)());
    void log(const QString& action);

    ListGrid* grid_;
    QToolBar* toolbar_;
    QGroupBox* filterBox_;
    QFormLayout* filterForm_;
    QRadioButton* exact_;
    QRadioButton* fuzzy_;
    QPushButton* queryButton_;
    FieldNavigator* nav_;
    QList<QWidget*> filterFields_;
    QList<QWidget*> enterOrder_;
    QHash<QString, QAction*> commands_;
    QHash<QAction*, QString> rights_;
    bool shown_ = false;
    QString queryRight_;
    QVBoxLayout* filterButtons_ = nullptr;
};

}  // namespace kv::ui
