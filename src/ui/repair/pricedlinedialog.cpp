/*
 * Adds a last-price hint and a common save path to the repair line dialogs. Derived dialogs create
 * the hint row, fill it through showLastPrice() and save through saveAndHandBack().
 */
#include "repair/pricedlinedialog.h"

#include "repair/repairlines.h"
#include "shell/session.h"

#include <QLabel>

PricedLineDialog::PricedLineDialog(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                                   kv::repair::LineKind kind)
    : RepairLineDialog(ctx, parent, objectName, caption), kind_(kind) {}

void PricedLineDialog::addPriceHint(const QString& caption, const QString& name) { hint_ = addHint(caption, name); }

void PricedLineDialog::showLastPrice(const QString& key, qint64 exceptLine) {
    try {
        const auto h = kv::repair::RepairLineRules(ctx_.session).lastPrice(kind_, field(QStringLiteral("cphm")), key, exceptLine);
        showHint(hint_, h ? h->amount : QString());
    } catch (const kv::Error&) {
        // A failed read blanks the hint without a message, so it never blocks the entry of the
        // line.
        showHint(hint_, QString());
    }
}

void PricedLineDialog::showEvent(QShowEvent* e) {
    RepairLineDialog::showEvent(e);
    // A show event comes again after each hide, but firstShown() must run once.
    if (shown_) return;
    shown_ = true;
    firstShown();
}

bool PricedLineDialog::saves(const std::function<void()>& save) {
    try {
        save();
    } catch (const kv::Error& err) {
        fail(err);
        return false;
    }
    return true;
}

void PricedLineDialog::saveAndHandBack(const std::function<void()>& save) {
    // After a failed save nothing is handed back and the dialog stays open.
    if (!saves(save)) return;
    handBack(kind_);
    accept();
}
