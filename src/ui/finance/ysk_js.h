#pragma once

#include "finance/settlement.h"
#include "framework/screens.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The single-bill settlement (单结): one payment against the bill selected on a settlement screen.
// One design for the five kinds; the screen that opens it is its parent, and after a settlement
// the dialog runs that screen's 查询 and closes.
class SettleBillDialog : public QDialog {
    Q_OBJECT
public:
    SettleBillDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener);

    // The bill as the opener copies it from its list.
    void setBill(const kv::finance::SettlementBill& bill);
    void confirm();   // 确定 (F1)
    void showHint();  // Btn_sx: the change / short hint of the typed payment
    QLineEdit* payment() const { return payment_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* readOnly(const QString& name);
    void refreshOpener();

    kv::ui::AppContext& ctx_;
    const kv::finance::SettlementVariant& v_;
    kv::finance::SettlementBill bill_;
    QLineEdit *plate_ = nullptr, *partner_, *number_, *full_, *paid_, *owed_, *payment_, *ticket_, *id_;
    QComboBox *method_, *handler_;
    QPushButton *hintButton_, *ok_, *cancel_;
    QLabel *changeCaption_, *change_, *exact_, *wordsCaption_, *words_;
    bool shown_ = false;
};

class Tysk_js_Form : public SettleBillDialog {
    Q_OBJECT
public:
    Tysk_js_Form(kv::ui::AppContext& ctx, QWidget* opener) : SettleBillDialog(ctx, kv::finance::SettlementKind::SalesReceivable, opener) {}
};
class Tyfk_js_Form : public SettleBillDialog {
    Q_OBJECT
public:
    Tyfk_js_Form(kv::ui::AppContext& ctx, QWidget* opener) : SettleBillDialog(ctx, kv::finance::SettlementKind::StockInPayable, opener) {}
};
class Tysk_th_js_Form : public SettleBillDialog {
    Q_OBJECT
public:
    Tysk_th_js_Form(kv::ui::AppContext& ctx, QWidget* opener)
        : SettleBillDialog(ctx, kv::finance::SettlementKind::SalesReturnRefund, opener) {}
};
class Tyfk_th_js_Form : public SettleBillDialog {
    Q_OBJECT
public:
    Tyfk_th_js_Form(kv::ui::AppContext& ctx, QWidget* opener)
        : SettleBillDialog(ctx, kv::finance::SettlementKind::StockInReturnRefund, opener) {}
};
class Twx_ysk_js_Form : public SettleBillDialog {
    Q_OBJECT
public:
    Twx_ysk_js_Form(kv::ui::AppContext& ctx, QWidget* opener)
        : SettleBillDialog(ctx, kv::finance::SettlementKind::RepairReceivable, opener) {}
};

// The dialog class of the kind.
SettleBillDialog* createSettleBillDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener);
