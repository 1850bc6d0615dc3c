#pragma once

#include "framework/screens.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

// 信息提示: how the refund of a sales return is settled. 退到原始销售单一起结算 sets it off against
// the sales bill `vm_dh` (offered only while that bill still owes money), 退到销售退货中单独结算
// leaves it on the return. 确定 writes the choice into the opener's `th_fs` and presses its
// BitBtn_save; there is no other way out (no close box, no Esc).
class TForm_xsgl_thd_sel : public QDialog {
    Q_OBJECT
public:
    TForm_xsgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber);
    void confirm();  // 确定 (F1)
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kv::ui::AppContext& ctx_;
    QString bill_;
    QRadioButton *together_, *alone_;
    QPushButton* ok_;
    bool shown_ = false;
    bool done_ = false;
};
