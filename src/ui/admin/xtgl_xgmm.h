#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;

// "修改密码": the logged-in user changes their own password.
class TForm_xtgl_xgmm : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xtgl_xgmm(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void confirm();  // 确定 (F1)

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QLineEdit *name_, *old_, *new_, *again_;
};
