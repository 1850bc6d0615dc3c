#pragma once

#include "framework/screens.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

// 信息提示: how a return is settled, asked by 结款 of the return window. 退到原始入库单一起结算 nets
// the refund against what the shop still owes on the stock-in bill (offered only while the bill
// owes something), 退到入库退货中单独结算 leaves it open on the return. 确定 writes the choice into
// the opener's `th_fs` ("0" together, "1" alone) and presses its BitBtn_save (the posting). The
// dialog has no other way out.
class TForm_rkgl_thd_sel : public QDialog {
    Q_OBJECT
public:
    TForm_rkgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber);

    void confirm();  // 确定 (F1)
    void reject() override;  // Esc and the close box do nothing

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
