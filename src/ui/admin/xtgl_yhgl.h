#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

namespace kv::ui {
class RightsEditor;
class UserFields;
}  // namespace kv::ui

// "用户管理": 新增用户 (the add form), 用户列表 (edit and delete) and 用户权限 (the rights editor).
class TForm_xtgl_yhgl : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xtgl_yhgl(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void confirmAdd();   // 确定(F1) on 新增用户
    void cancelAdd();    // 取消(F4)
    void editUser();     // 修改(F2), double-click or Enter in the list
    void deleteUser();   // 删除(F3)
    void refreshList();  // BitBtn_sx: reread and keep the row

    kv::ui::UserFields* fields() const { return fields_; }
    kv::ui::ListGrid* list() const { return list_; }
    kv::ui::RightsEditor* rights() const { return rights_; }
    QTabWidget* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildAddTab();
    QWidget* buildListTab();
    void enterTab(int index);

    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    kv::ui::UserFields* fields_;
    kv::ui::ListGrid* list_;
    kv::ui::RightsEditor* rights_;
    QPushButton* ok_;
    QPushButton* edit_;
    QPushButton* delete_;
    bool shown_ = false;
};
