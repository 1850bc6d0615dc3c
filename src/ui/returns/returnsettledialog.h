#pragma once

#include "framework/screens.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace kv::ui {

// What tells the settle choices of the two returns apart.
struct ReturnSettleTexts {
    const char* objectName;
    const char* together;      // 退到原始…单一起结算
    const char* togetherDone;  // ... when the bill owes nothing any more
    const char* alone;         // 退到…退货中单独结算
    int width;
};

// 信息提示: how the refund of a return is settled, asked by 结款 of the return window. "Together"
// sets it off against the bill `vm_dh` (offered only while that bill still owes money), "alone"
// leaves it on the return. 确定 writes the choice into the opener's `th_fs` ("0" together, "1"
// alone) and presses its BitBtn_save (the posting). There is no other way out (no close box, no Esc).
class ReturnSettleDialog : public QDialog {
    Q_OBJECT
public:
    void confirm();          // 确定 (F1)
    void reject() override;  // Esc and the close box do nothing

protected:
    ReturnSettleDialog(AppContext& ctx, QWidget* parent, const ReturnSettleTexts& texts, const QString& billNumber);
    virtual bool billOwes(const QString& billNumber) const = 0;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx_;

private:
    const ReturnSettleTexts& t_;
    QString bill_;
    QRadioButton *together_, *alone_;
    QPushButton* ok_;
    bool shown_ = false;
    bool done_ = false;
};

}  // namespace kv::ui
