#pragma once

#include "db/listquery.h"
#include "finance/settlementform.h"
#include "text/money.h"

#include <optional>

// Settle all listed bills (查结): one payment that covers the owed total of every bill the
// settlement screen lists; each bill gets one payment record of its owed amount and is closed.
// The opener (its parent) hands over its list; after the settlement the dialog runs the opener's
// 查询 and closes.
class SettleAllDialog : public SettlementForm {
    Q_OBJECT
public:
    SettleAllDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener, const kv::Filter& listed);

    void confirm() override;  // 确定 (F1)
    // The owed total shown; nullopt while it could not be formed (a listed owed amount is no
    // number): then nothing can be settled.
    std::optional<kv::Money> total() const { return total_; }

protected:
    void firstShown() override;

private:
    // Forms the total and shows it; false (with the reason shown) when it cannot be formed.
    bool readTotal();

    kv::Filter listed_;
    std::optional<kv::Money> total_;
    QString noTotal_;  // why there is no total
    QLineEdit *totalBox_, *sql_;
};

// The dialog of the kind (its object name is the kind's: TForm_ysk_jsall …).
SettleAllDialog* createSettleAllDialog(kv::ui::AppContext& ctx, kv::finance::SettlementKind kind, QWidget* opener,
                                       const kv::Filter& listed);
