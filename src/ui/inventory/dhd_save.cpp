/*
 * Finds an earlier order: the typed conditions become a filter for the base dialog's grid, and the
 * chosen number goes to the order bill that is this dialog's parent.
 */
#include "inventory/dhd_save.h"

#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "inventory/orderhistory.h"
#include "inventory/rkgl_dhd.h"
#include "shell/session.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace kv::inventory;

TForm_dhd_save::TForm_dhd_save(kv::ui::AppContext& ctx, QWidget* parent)
    : ReopenDialog(ctx, parent, {QStringLiteral("TForm_dhd_save"), QStringLiteral("订货单号"), QStringLiteral("订货单"), QStringLiteral("dhd_save"), 280}) {
    grid()->setQuery(OrderHistoryRules(ctx_.session).reopenQuery());
}

void TForm_dhd_save::runSearch() {
    OrderReopenSearch s;
    s.exact = exact_->isChecked();
    s.vm_dh = rkdh_->text();
    s.lxr = lxr_->text();
    s.wldw = wldw_->text();
    s.from = from_->value();
    s.to = to_->value();
    s.freshNumber = fresh_->text();
    grid()->run(OrderHistoryRules(ctx_.session).reopenFilter(s));
}

void TForm_dhd_save::takeUp() {
    const QString chosen = chosenNumber();
    if (chosen.isEmpty()) return;
    // The order bill that opened this dialog, and no other.
    auto* bill = qobject_cast<TForm_rkgl_dhd*>(parentWidget());
    // Closes only when the bill accepts the number; after a refusal, or under another kind of
    // parent, the dialog stays open for another choice.
    if (bill && bill->takeUpOrder(chosen)) accept();
}
