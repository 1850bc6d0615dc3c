/*
 * Searches the held bills of one kind and hands the chosen one to the bill window that opened the
 * dialog. The hidden bs box picks the kind for the filter and for the log text, so it must be set
 * before a search runs.
 */
#include "stockin/rkgl_rkd_save.h"

#include "framework/datefield.h"
#include "framework/forms.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stockin/rkgl_rkd.h"
#include "stockin/stockinlookups.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace kv::stockin;

TForm_rkd_save::TForm_rkd_save(kv::ui::AppContext& ctx, QWidget* parent)
    : ReopenDialog(ctx, parent, {QStringLiteral("TForm_rkd_save"), QStringLiteral("入库单号"), QStringLiteral("保存的单据"), QStringLiteral("rkd_save"), 270}) {
    bs_ = kv::ui::form::hiddenEdit(QStringLiteral("bs"), this);
}

bool TForm_rkd_save::stockIn() const { return bs_->text().trimmed() == QStringLiteral("RK"); }

void TForm_rkd_save::runSearch() {
    HeldBillFilter f;
    f.stockIn = stockIn();
    f.currentNumber = fresh_->text().trimmed();
    f.rkdh = rkdh_->text().trimmed();
    f.lxr = lxr_->text().trimmed();
    f.wldw = wldw_->text().trimmed();
    f.exact = exact_->isChecked();
    // A bound left blank is none.
    f.from = from_->value();
    f.to = to_->value();
    f.useFrom = f.from.isValid();
    f.useTo = f.to.isValid();
    grid()->setQuery(heldBillsQuery(ctx_.session.conn()));
    grid()->run(heldBillsFilter(f));
}

void TForm_rkd_save::takeUp() {
    const QString held = chosenNumber();
    if (held.isEmpty()) return;
    // The bill window that opened this dialog, and no other.
    auto* bill = qobject_cast<TForm_rkgl_rkd*>(parentWidget());
    // A parent that is no bill window, or one that declines the number, leaves the dialog open
    // with its list, and nothing is logged.
    if (!bill || !bill->takeUpHeldBill(held)) return;
    accept();
    try {
        // The bill is already taken up here, so a failed log write is reported over the bill
        // window and undoes nothing.
        kv::writeLog(ctx_.session, stockIn() ? QStringLiteral("入库单(查询旧单)") : QStringLiteral("入库调拨单(查询旧单)"));
    } catch (const kv::Error& err) {
        kv::ui::error(bill, kv::ui::kCaption, err.message());
    }
}
