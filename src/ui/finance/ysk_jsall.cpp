#include "finance/ysk_jsall.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "text/formats.h"

#include <QLineEdit>

using kv::finance::SettlementKind;

SettleAllDialog* createSettleAllDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener, const kv::Filter& listed) {
    return new SettleAllDialog(ctx, kind, opener, listed);
}

SettleAllDialog::SettleAllDialog(kv::ui::AppContext& ctx, SettlementKind kind, QWidget* opener, const kv::Filter& listed)
    : SettlementForm(ctx, kind, opener, kv::finance::settlementVariant(kind).allClass, kv::finance::settlementVariant(kind).allCaption),
      listed_(listed) {
    totalBox_ = addShown(QStringLiteral("尚欠总金额"), v_.allTotalField, true);
    addPaymentRows(v_.allPaymentLabel);
    // The list handed over: its conditions (the values travel bound, not in the text).
    sql_ = kv::ui::form::hiddenEdit(QStringLiteral("sql_cx"), this, listed_.where());
    kv::ui::form::key(this, QKeySequence(Qt::Key_F4), [this] { reject(); });
    finish(nullptr, 360);
}

bool SettleAllDialog::readTotal() {
    total_.reset();
    totalBox_->clear();
    try {
        total_ = kv::finance::SettlementRules(ctx_.session, v_.kind).owedTotal(listed_);
    } catch (const kv::Error& err) {
        noTotal_ = err.message();
        kv::ui::error(this, kv::ui::kCaption, noTotal_);
        return false;
    }
    totalBox_->setText(kv::fmt::px(*total_));
    return true;
}

void SettleAllDialog::firstShown() { readTotal(); }

void SettleAllDialog::confirm() {
    // Without a total there is nothing to compare the payment with, nor anything to confirm.
    if (!total_) {
        kv::ui::error(this, kv::ui::kCaption, noTotal_);
        return;
    }
    const kv::finance::PaymentInput in = input();
    const kv::finance::SettlementRules r(ctx_.session, v_.kind);
    if (!passes(r.checkAll(*total_, in)) || !confirmed()) return;
    const auto done = r.settleAll(listed_, *total_, in);
    if (!done) {
        kv::ui::error(this, kv::ui::kCaption, done.message());
        // The bills changed meanwhile: the dialog shows the new total for the user to confirm.
        if (done.status().field() == v_.allTotalField) {
            readTotal();
            payment_->setFocus();
        }
        return;
    }
    refreshOpener();
    accept();
}
