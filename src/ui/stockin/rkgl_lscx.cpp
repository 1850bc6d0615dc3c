/*
 * Shows the history of stock-in bills, transfers or returns, with a bills page (headers above,
 * lines of the selected one below) and a parts page. The base class builds the pages and runs the
 * common flow; the overrides here supply captions, filters, queries and rights. What the window
 * works on is decided by kind(), from the returns flag and the kind box, and rules() passes it to
 * a new rules object, so queries, log entries and deletions follow the present kind. Rights are
 * applied to the buttons at the first show and at each page change.
 */
#include "stockin/rkgl_lscx.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/filterpanel.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/stockin/stockinbillprints.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stockin::HistoryKind;
using kv::stockin::StockInHistoryRules;

namespace {

const kv::ui::HistoryWindow::Captions kCaptions{QStringLiteral("供应商名称"), QStringLiteral("供应商代码"), QStringLiteral("入库单号")};

// A free function because its result goes to the base constructor, when this object's own members
// do not exist yet.
kv::ui::HistoryWindow::Design design(bool returns) {
    return {returns ? QStringLiteral("TForm_rkgl_thlscx") : QStringLiteral("TForm_rkgl_lscx"),
            returns ? QStringLiteral("入库退货历史查询") : QStringLiteral("入库历史查询"),
            returns ? QString() : QStringLiteral("RK"),
            QStringLiteral("His_jh"), QStringLiteral("Btn_djd"), returns ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh")};
}

}  // namespace

StockInHistoryWindow::StockInHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns)
    : HistoryWindow(ctx, parent, returns, design(returns)) {
    const StockInHistoryRules r = rules();
    addBillPages({QStringLiteral("DBGridEh1"), returns ? QStringLiteral("入库退货单") : QStringLiteral("入库单"), QStringLiteral("DBGridEh2"),
                  QStringLiteral("DBGridEh3"), returns ? QStringLiteral("入库退货配件") : QStringLiteral("入库配件")},
                 r.billsQuery(), r.billLinesQuery(), r.partsQuery(),
                 returns ? QStringList{QStringLiteral("入库退货单号"), QStringLiteral("入库退货配件")}
                         : QStringList{QStringLiteral("入库单号"), QStringLiteral("入库配件")});
    // Rows are marked as returned in the stock-in window; the returns window lists the returns
    // themselves and needs no mark.
    if (!returns)
        for (kv::ui::ListGrid* g : {bills_, lines_, parts_}) kv::ui::markReturnedRows(g);
    // RowFollowDraw: the selected header shows its lines.
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, &StockInHistoryWindow::followBill);

    // The first function goes up, to the bill headers or, on the parts page of the stock-in
    // window, to the filter boxes; on the parts page of the returns window it does nothing. The
    // second goes down to the lines or the parts list.
    installKeys(
        true,
        [this] {
            if (currentPage() == 0) bills_->view()->setFocus();
            else if (!returns_) panel(1)->focusFirst();
        },
        [this] { (currentPage() == 0 ? lines_ : parts_)->view()->setFocus(); });
    resize(1180, 680);
}

// The second page repeats the filters of the first, so its object names get a suffix to stay
// distinct: "R_jq" becomes "R_jq1", while the filter boxes take "_1".
kv::ui::FilterPanel* StockInHistoryWindow::makePanel(int page) {
    const QString n = page == 0 ? QString() : QStringLiteral("1");
    return buildPanel(filterDefs(page, kCaptions), page == 0 ? QString() : QStringLiteral("_1"),
                      !returns_ && page == 0 ? QStringLiteral("日 期 从") : QStringLiteral("日期从"), QStringLiteral("R_jq") + n,
                      QStringLiteral("R_mh") + n, 260);
}

// A kind other than payment method and invoice type gets the list of handlers.
QStringList StockInHistoryWindow::listItems(FilterKind kind) const {
    const StockInHistoryRules r = rules();
    return kind == PaymentMethod ? r.paymentMethods() : kind == InvoiceType ? r.invoiceTypes() : r.handlers();
}

// The contact box of these histories shows no hint.
QString StockInHistoryWindow::placeholder(FilterKind kind) const { return kind == Contact ? QString() : QStringLiteral("名称/简码"); }

// These are tags of the supplier look-ups' tables; a change here must be made there too, or the
// look-up no longer finds its target boxes.
QString StockInHistoryWindow::tag() const { return returns_ ? QStringLiteral("rkthlscx") : QStringLiteral("rklscx"); }

// A part goes to the part name look-up with the text typed so far on the parts page. For a
// supplier or contact the page is coded in the tag: the parts page of the returns window sends
// "rkthlscx1", whose row in the tag table points to wldw1 or lxr1.
void StockInHistoryWindow::openLookup(FilterKind kind, int page) {
    if (kind == Part) {
        kv::ui::openPartNameLookup(ctx_, this, tag(), panel(1)->text(QStringLiteral("ljmc")));
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), tag() + (page == 0 ? QString() : QStringLiteral("1")));
    kv::ui::openModalScreen(ctx_, this, kind == Partner ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr"), args,
                            QStringLiteral("供应商查询"));
}

void StockInHistoryWindow::log(int page, const QString& action) const { rules().log(pageWord(page), action); }

// The returns flag wins over the kind box, and a window without the box counts as returns as well.
// In the box "RDB" means transfer; any other text, an empty one included, means stock-in.
HistoryKind StockInHistoryWindow::kind() const {
    if (returns_ || !kindBox_) return HistoryKind::Return;
    return kindBox_->text().trimmed() == QStringLiteral("RDB") ? HistoryKind::Transfer : HistoryKind::StockIn;
}

StockInHistoryRules StockInHistoryWindow::rules() const { return StockInHistoryRules(ctx_.session, kind()); }

// Set up once, at the first show. The dates of both pages are reset before the on-demand case
// moves the start date, otherwise the reset would undo it. addMonths() keeps to valid days, so 31
// May goes back to the last day of February.
void StockInHistoryWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    resetDates(0);
    resetDates(1);
    if (onDemand()) {
        // Opened on a supplier or a part: the last three months, exact matches.
        panel(1)->from()->set(today.addMonths(-3), true);
        panel(1)->exactButton()->setChecked(true);
    }
    applyRights();
    queryPage(currentPage() == 1 ? 1 : 0);
}

// The parts list is read again each time its page comes up; going back to the bills only adjusts
// the buttons and keeps the rows.
void StockInHistoryWindow::pageShown(int index) {
    applyRights();
    if (index == 1) queryParts();
    if (index == 1 && returns_) panel(1)->focusFirst();
}

// Print and export have separate rights for bills and parts, so this must run again after a page
// change. Deleting is tied to the bills page. deleteBill() and reprint() test the enabled state
// set here before they act, so it also holds for calls that do not come from the button.
void StockInHistoryWindow::applyRights() {
    const kv::stockin::HistoryVariant& v = kv::stockin::historyVariant(kind());
    const bool bills = currentPage() == 0;
    delete_->setEnabled(bills && kv::hasRight(ctx_.session, v.deleteRight));
    print_->setEnabled(kv::hasRight(ctx_.session, bills ? v.printBillsRight : v.printPartsRight));
    export_->setEnabled(kv::hasRight(ctx_.session, bills ? v.exportBillsRight : v.exportPartsRight));
    reprint_->setEnabled(kv::hasRight(ctx_.session, v.reprintRight));
}

void StockInHistoryWindow::followBill() {
    try {
        lines_->run(rules().linesOf(selectedNumber()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockInHistoryWindow::queryBills() { queryPage(0); }

void StockInHistoryWindow::queryParts() { queryPage(1); }

// The query is logged before it runs, so one that fails is in the log too. Errors are not caught
// here but go on to the caller.
void StockInHistoryWindow::runQuery(int page) {
    const StockInHistoryRules r = rules();
    log(page, QStringLiteral("查询"));
    if (page == 1) parts_->run(r.partFilter(partSearch()));
    else bills_->run(r.billFilter(billSearch(0)));
}

// The bills page has a dependent list to bring up to date; the parts page has none.
void StockInHistoryWindow::follow(int page) {
    if (page == 0) followBill();
}

// The number is read before the question and used for both question and deletion, so the bill
// deleted is the one named to the user. "No" is the default answer, so a hasty Enter deletes
// nothing.
void StockInHistoryWindow::deleteBill() {
    if (currentPage() != 0 || !delete_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    const QString question =
        returns_ ? QStringLiteral("删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？").arg(n)
                 : QStringLiteral("删除后数据将不能恢复，且库存数量不会减少\n\n若要退回此单零件，请到入库退货中退货！！\n\n确定要删除【%1】号单吗？？").arg(n);
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning, QMessageBox::No)) return;
    try {
        rules().deleteBill(n);
        // The bill's lines follow the row the list keeps (the grid's row signal): read once, told once.
        bills_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// The log entry is written once the user has agreed and before printing starts, so it stays even
// if printing fails.
void StockInHistoryWindow::reprint() {
    if (!reprint_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印【%1】号单吗？").arg(n))) return;
    try {
        const StockInHistoryRules r = rules();
        r.log(QStringLiteral("单号"), QStringLiteral("打旧单"));
        const kv::SettingsCache& settings = ctx_.session.settings();
        // With this setting the bill is printed as text straight away and the method ends, without
        // document or preview.
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            kv::report::printBackFeedText(r.printData(n), settings);
            return;
        }
        const kv::report::Document doc =
            returns_ ? kv::report::stockInReturnDocument(ctx_.session.conn(), settings, n, ctx_.session.login().currentUser)
                     : kv::report::stockInBillDocument(ctx_.session.conn(), settings, n);
        // Warnings are shown first but do not stop the preview.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, (returns_ ? QStringLiteral("入库退货单") : QStringLiteral("入库单")) + n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    activateWindow();
}

