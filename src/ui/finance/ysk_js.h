#pragma once

#include "finance/settlementform.h"

class QLabel;
class QPushButton;

// The single-bill settlement (单结): one payment against the bill selected on a settlement screen.
// One design for the five kinds; after a settlement the dialog runs the opener's 查询 and closes.
class SettleBillDialog : public SettlementForm {
    Q_OBJECT
public:
    SettleBillDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener);

    // The bill as the opener copies it from its list.
    void setBill(const kv::finance::SettlementBill& bill);
    void confirm() override;  // 确定 (F1)
    void showHint();          // Btn_sx: the change / short hint of the typed payment

protected:
    void firstShown() override;

private:
    kv::finance::SettlementBill bill_;
    QLineEdit *plate_ = nullptr, *partner_, *number_, *full_, *paid_, *owed_, *id_;
    QPushButton* hintButton_;
    QLabel *changeCaption_, *change_, *exact_, *wordsCaption_, *words_;
};

// The dialog of the kind (its object name is the kind's: Tysk_js_Form …).
SettleBillDialog* createSettleBillDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener);
