#pragma once

#include "db/listquery.h"
#include "finance/settlement.h"
#include "framework/screens.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// Settle all listed bills (查结): one payment that covers the owed total of every bill the
// settlement screen lists; each bill gets one payment record of its owed amount and is closed.
// The opener (its parent) hands over its list; after the settlement the dialog runs the opener's
// 查询 and closes.
class SettleAllDialog : public QDialog {
    Q_OBJECT
public:
    SettleAllDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener, const kv::Filter& listed);

    void confirm();  // 确定 (F1)
    kv::Money total() const { return total_; }
    QLineEdit* payment() const { return payment_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void readTotal();

    kv::ui::AppContext& ctx_;
    const kv::finance::SettlementVariant& v_;
    kv::Filter listed_;
    kv::Money total_;
    QLineEdit *totalBox_, *payment_, *ticket_, *sql_;
    QComboBox *method_, *handler_;
    QPushButton *ok_, *cancel_;
    bool shown_ = false;
};

class TForm_ysk_jsall : public SettleAllDialog {
    Q_OBJECT
public:
    TForm_ysk_jsall(kv::ui::AppContext& ctx, QWidget* opener, const kv::Filter& listed)
        : SettleAllDialog(ctx, kv::finance::SettlementKind::SalesReceivable, opener, listed) {}
};
class TForm_yfk_jsall : public SettleAllDialog {
    Q_OBJECT
public:
    TForm_yfk_jsall(kv::ui::AppContext& ctx, QWidget* opener, const kv::Filter& listed)
        : SettleAllDialog(ctx, kv::finance::SettlementKind::StockInPayable, opener, listed) {}
};
class TForm_ysk_th_jsall : public SettleAllDialog {
    Q_OBJECT
public:
    TForm_ysk_th_jsall(kv::ui::AppContext& ctx, QWidget* opener, const kv::Filter& listed)
        : SettleAllDialog(ctx, kv::finance::SettlementKind::SalesReturnRefund, opener, listed) {}
};
class TForm_yfk_th_jsall : public SettleAllDialog {
    Q_OBJECT
public:
    TForm_yfk_th_jsall(kv::ui::AppContext& ctx, QWidget* opener, const kv::Filter& listed)
        : SettleAllDialog(ctx, kv::finance::SettlementKind::StockInReturnRefund, opener, listed) {}
};
class TForm_wx_ysk_jsall : public SettleAllDialog {
    Q_OBJECT
public:
    TForm_wx_ysk_jsall(kv::ui::AppContext& ctx, QWidget* opener, const kv::Filter& listed)
        : SettleAllDialog(ctx, kv::finance::SettlementKind::RepairReceivable, opener, listed) {}
};

SettleAllDialog* createSettleAllDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener,
                                       const kv::Filter& listed);
