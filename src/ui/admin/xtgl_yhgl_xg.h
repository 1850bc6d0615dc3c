#pragma once

#include "admin/userrules.h"
#include "framework/screens.h"

#include <QDialog>

namespace kv::ui {
class UserFields;
}

// "修改用户": one user's fields. The password boxes start empty; left empty they keep the
// stored password. Accepted after a successful save (the opener then refreshes its list).
class TForm_xtgl_yhgl_xg : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_yhgl_xg(kv::ui::AppContext& ctx, qint64 userId, QWidget* parent = nullptr);

    void save();  // 修改(F1)
    kv::ui::UserFields* fields() const { return fields_; }
    bool loaded() const { return loaded_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    qint64 id_;
    kv::ui::UserFields* fields_;
    bool loaded_ = false;
    std::optional<kv::UserRecord> opened_;  // the user as the dialog read it
};
