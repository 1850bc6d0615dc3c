/*
 * Runs the history windows of sales and of sales returns with one class: a page of bills, a page
 * of parts and, for sales only, a page of statements. kind() selects the rules, and with them the
 * queries, page titles and rights. A page query is logged and run; when the current row of a bill
 * list changes, followBill() or followStatement() loads the lists that depend on it. Bills can
 * also be deleted, or printed again as text or through the preview, depending on a setting.
 */
#include "sales/xsgl_lscx.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/sales/salesbillprints.h"
#include "layouts/sales/salesreturnprints.h"
#include "masterdata/ljmc_search.h"
#include "sales/salesprint.h"
#include "sales/salesreturnprint.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salesreturntextprint.h"
#include "textprint/salestextprint.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::sales::HistoryKind;
using kv::sales::SalesHistoryRules;

namespace {

const kv::ui::HistoryWindow::Captions kCaptions{QStringLiteral("客户名称"), QStringLiteral("客户代码"), QStringLiteral("销售单号")};

// The suffix of a page's control names: "" on page 1, "1" on page 2, "2" on page 3.
QString suffix(int page) { return page == 0 ? QString() : QString::number(page); }

// Keeps clicks on some column titles from sorting the grid.
class UnsortedTitles : public QObject {
public:
    // The filter sits on the viewport, since that is where a header receives its mouse events. The
    // header is the parent and so owns this object, which needs no other owner.
    UnsortedTitles(QHeaderView* header, QSet<int> sections) : QObject(header), header_(header), sections_(std::move(sections)) {
        header->viewport()->installEventFilter(this);
    }

protected:
    // Returning true swallows the event, so the header never sees a click and does not sort.
    // Press, release and double click are treated alike; moves pass untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) return false;
        const auto* m = static_cast<QMouseEvent*>(event);
        const int x = m->position().toPoint().x();
        // Gives -1 beyond the last column, which is never in sections_, so such clicks pass. The
        // index is the logical one and stays right when columns are moved.
        const int section = header_->logicalIndexAt(x);
        if (!sections_.contains(section)) return false;
        // A press near a section's edge resizes a column: let that through.
        const int left = header_->sectionViewportPosition(section);
        const int right = left + header_->sectionSize(section);
        // For a column from 100 to 180, a press at 140 is swallowed, while presses at 102 and 177
        // lie within 4 pixels of an edge and go through to the resizing.
        return x - left > 4 && right - x > 4;
    }

private:
    QHeaderView* header_;
    QSet<int> sections_;
};

// Reads the columns from the grid's query, so the query must be set before this is called. A field
// at index 2 of the columns is section 3 of the header. Names that match no column are ignored.
void keepUnsorted(kv::ui::ListGrid* grid, const QStringList& fields) {
    QSet<int> sections;
    const auto& cols = grid->query()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (fields.contains(cols[i].field)) sections.insert(i + 1);  // the hidden id is section 0
    new UnsortedTitles(grid->view()->horizontalHeader(), sections);
}

kv::ui::HistoryWindow::Design design(bool returns) {
    return {returns ? QStringLiteral("TForm_xsgl_thlscx") : QStringLiteral("TForm_xsgl_lscx"),
            returns ? QStringLiteral("销售退货历史查询") : QStringLiteral("销售历史查询"),
            returns ? QString() : QStringLiteral("XS"),
            QStringLiteral("His_xs"), QStringLiteral("dy_old"), returns ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh")};
}

}  // namespace

SalesHistoryWindow::SalesHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns)
    : HistoryWindow(ctx, parent, returns, design(returns)) {
    const SalesHistoryRules r = rules();
    const kv::sales::HistoryVariant& v = r.variant();
    addBillPages({QStringLiteral("DBGridEh_dh"), returns ? QStringLiteral("销售退货单") : QStringLiteral("单据"), QStringLiteral("DBGridEh_pj"),
                  QStringLiteral("DBGridEh_xspj"), v.pageTitles.value(1)},
                 r.billsQuery(), r.billLinesQuery(), r.partsQuery(), v.pageTitles);

    // Only the sales window gets this page. Code that uses the three statement grids must first
    // know that page 2 is shown or that the window is not the one for returns.
    if (!returns) {
        statement_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz"), v.pageTitles.value(2), this);
        statement_->setQuery(r.statementQuery());
        statementLines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz1"), QStringLiteral("单据明细"), this);
        statementLines_->setQuery(r.statementLinesQuery());
        statementReturns_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xsdz2"), QStringLiteral("销售退货配件"), this);
        statementReturns_->setQuery(r.statementReturnsQuery());
        auto* returnsBox = new QWidget(this);
        auto* returnsLayout = new QVBoxLayout(returnsBox);
        returnsLayout->setContentsMargins(0, 0, 0, 0);
        auto* returnsLabel = new QLabel(QStringLiteral("销售退货配件"), returnsBox);
        returnsLabel->setObjectName(QStringLiteral("Label_xsthpj"));
        returnsLayout->addWidget(returnsLabel);
        returnsLayout->addWidget(statementReturns_, 1);
        auto* lower = new QSplitter(Qt::Horizontal, this);
        lower->addWidget(statementLines_);
        lower->addWidget(returnsBox);
        auto* vertical = new QSplitter(Qt::Vertical, this);
        vertical->addWidget(statement_);
        vertical->addWidget(lower);
        // Extra height is shared 3 to 2: of 100 more pixels the statement gets about 60 and the
        // two lists below about 40.
        vertical->setStretchFactor(0, 3);
        vertical->setStretchFactor(1, 2);
        addPage(v.pageTitles.value(2), vertical, statement_);
        // The statement grids keep their order.
        for (kv::ui::ListGrid* g : {statement_, statementLines_, statementReturns_}) g->view()->horizontalHeader()->setSectionsClickable(false);
        connect(statement_, &kv::ui::ListGrid::currentRowChanged, this, &SalesHistoryWindow::followStatement);
    }

    // These lists show footer sums, no row count.
    for (kv::ui::ListGrid* g : findChildren<kv::ui::ListGrid*>()) g->countLabel()->hide();
    // This block needs the grids with their queries in place, as the column positions are looked
    // up by field name.
    if (returns) {
        keepUnsorted(parts_, {QStringLiteral("vm_dh")});
    } else {
        keepUnsorted(bills_, {QStringLiteral("kv_thje"), QStringLiteral("kv_ysje_true")});
        keepUnsorted(parts_, {QStringLiteral("kv_sfth")});
        for (kv::ui::ListGrid* g : {bills_, lines_, parts_, statement_, statementLines_}) kv::ui::markReturnedRows(g);
    }
    // RowFollowDraw: the selected header shows its lines.
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, &SalesHistoryWindow::followBill);

    // F11 carries no command here: exports start from the 导出 button.
    installKeys(
        false,
        [this] {
            // Jumps to where work on the page begins: the list itself on the bill and statement
            // pages, the first filter box on the parts page. The last branch means page 2, which
            // the returns window does not add.
            const int p = currentPage();
            if (p == 0) bills_->view()->setFocus();
            else if (p == 1) panel(1)->focusFirst();
            else statement_->view()->setFocus();
        },
        [this] {
            // The counterpart jumps to the detail list: the lines of the bill, the parts, or the
            // lines of the statement.
            const int p = currentPage();
            (p == 0 ? lines_ : p == 1 ? parts_ : statementLines_)->view()->setFocus();
        });
    resize(1000, 680);
}

// The control names follow two schemes. The dates take "", "_1" and "_2" for pages 0, 1 and 2; the
// mode buttons are R_jq, R_jq1 and, on the statement page, RadioButton1, each with its partner for
// the fuzzy search.
kv::ui::FilterPanel* SalesHistoryWindow::makePanel(int page) {
    const QString dates = page == 0 ? QString() : QStringLiteral("_") + QString::number(page);
    const bool statement = page == 2;
    return buildPanel(filterDefs(page, kCaptions), dates, QStringLiteral("日 期 从"),
                      statement ? QStringLiteral("RadioButton1") : QStringLiteral("R_jq") + suffix(page),
                      statement ? QStringLiteral("RadioButton2") : QStringLiteral("R_mh") + suffix(page), 250);
}

// Any kind other than the two tested gets the salesmen, so a new filter kind with a list of its
// own needs its own branch here.
QStringList SalesHistoryWindow::listItems(FilterKind kind) const {
    const SalesHistoryRules r = rules();
    return kind == PaymentMethod ? r.paymentMethods() : kind == InvoiceType ? r.invoiceTypes() : r.salesmen();
}

QString SalesHistoryWindow::placeholder(FilterKind) const { return QStringLiteral("名称/简码"); }

QString SalesHistoryWindow::tag() const { return returns_ ? QStringLiteral("xsthlscx") : QStringLiteral("xslscx"); }

// A part goes to the part name search with the text of the parts page. Everything else opens a
// customer pick list, by contact or by name, and the tag in form_bs tells that list which boxes to
// fill: on page index 1 of the sales window it is xslscx1, which leads to wldw1 or lxr1.
void SalesHistoryWindow::openLookup(FilterKind kind, int page) {
    if (kind == Part) {
        kv::ui::openPartNameLookup(ctx_, this, tag(), panel(1)->text(QStringLiteral("ljmc")));
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), tag() + suffix(page));
    kv::ui::openModalScreen(ctx_, this, kind == Contact ? QStringLiteral("TForm_xsgl_khcx_lxr") : QStringLiteral("TForm_xsgl_khcx"), args,
                            QStringLiteral("客户查询"));
}

// The returns window has one fixed kind. The test for a null kindBox_ has to stay ahead of reading
// its text.
HistoryKind SalesHistoryWindow::kind() const {
    if (returns_ || !kindBox_) return HistoryKind::Return;
    return kv::sales::historyKindOf(kindBox_->text());
}

// Made anew at each call, so the rules follow the present text of the kind box and nothing has to
// be kept in step with it.
SalesHistoryRules SalesHistoryWindow::rules() const { return SalesHistoryRules(ctx_.session, kind()); }

// Acts on the first show only. The kind is read now, not in the constructor, so titles, rights and
// the first query agree with what the kind box shows when the window appears. The dates are reset
// before the onDemand() case sets its own start; the other way round the reset would overwrite it.
void SalesHistoryWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // The kind names the pages (the window caption stays).
    const QStringList titles = kv::sales::historyVariant(kind()).pageTitles;
    for (int p = 0; p < pageCount(); ++p) tabs_->setTabText(p, titles.value(p));
    const QDate today = ctx_.session.clock().today();
    for (int p = 0; p < pageCount(); ++p) resetDates(p);
    // Only the parts page is preset. addMonths() stays within the target month: from 31 May it
    // gives the last day of February.
    if (onDemand()) {
        // Opened on a customer or a part: the last three months, exact matches.
        panel(1)->from()->set(today.addMonths(-3), true);
        panel(1)->exactButton()->setChecked(true);
    }
    applyRights();
    const int page = currentPage();
    panel(page)->focusFirst();
    queryPage(page);
}

// The rights come first, as they depend on the page. Turning to the bills page of the returns
// window does no more than that and leaves its list as it was; any other page gets the focus in
// its filter and a fresh query.
void SalesHistoryWindow::pageShown(int index) {
    applyRights();
    if (returns_ && index == 0) return;
    panel(index)->focusFirst();
    queryPage(index);
}

void SalesHistoryWindow::log(int page, const QString& action) const { rules().log(pageWord(page), action); }

// Delete, print and export go by the rights of the page shown, reprint by a single right for all
// pages. An empty right name counts as not granted, so an action that the kind does not define
// stays disabled. Delete is off on page 1 whatever the rights, since that page lists parts, not
// bills.
void SalesHistoryWindow::applyRights() {
    const kv::sales::HistoryVariant& v = kv::sales::historyVariant(kind());
    const int p = currentPage();
    const auto has = [this](const QString& right) { return !right.isEmpty() && kv::hasRight(ctx_.session, right); };
    delete_->setEnabled(p == 0 ? has(v.deleteRight) : p == 2 && has(v.deleteStatementRight));
    print_->setEnabled(has(p == 0 ? v.printBillsRight : p == 1 ? v.printPartsRight : v.printStatementRight));
    export_->setEnabled(has(p == 0 ? v.exportBillsRight : p == 1 ? v.exportPartsRight : v.exportStatementRight));
    reprint_->setEnabled(has(v.reprintRight));
}

void SalesHistoryWindow::followBill() {
    // The selected bill's lines and its goods and tax sums, each read anew: what cannot be formed
    // is told once and leaves nothing of the bill selected before.
    sums_ = {};
    QString fault;
    const SalesHistoryRules r = rules();
    const QString n = selectedNumber();
    try {
        lines_->run(r.linesOf(n));
    } catch (const kv::Error& e) {
        fault = e.message();
    }
    try {
        sums_ = r.sums(n);
    } catch (const kv::Error& e) {
        if (fault.isEmpty()) fault = e.message();
    }
    // Shown after both reads, because a message box runs its own event loop and the window would
    // meanwhile show the lines of one bill without its sums.
    if (!fault.isEmpty()) kv::ui::error(this, kv::ui::kCaption, fault);
}

void SalesHistoryWindow::followStatement() {
    // Both lists of the selected bill are read anew, also when one of them cannot form its totals;
    // the first failure is told, once.
    const SalesHistoryRules r = rules();
    // Taken from the statement's own current row; selectedNumber() serves the bills page, which
    // may stand on a different bill.
    const QString n = statement_->currentText(QStringLiteral("vm_dh"));
    QString fault;
    for (const auto& [grid, filter] : {std::pair{statementLines_, r.linesOf(n)}, std::pair{statementReturns_, r.returnsOf(n)}}) {
        try {
            grid->run(filter);
        } catch (const kv::Error& e) {
            if (fault.isEmpty()) fault = e.message();
        }
    }
    if (!fault.isEmpty()) kv::ui::error(this, kv::ui::kCaption, fault);
}

// The log entry is written before the query runs, so a query that fails is logged too. Errors are
// left to the caller. The bill and statement pages share one kind of filter, each filled from its
// own panel; the parts page has its own.
void SalesHistoryWindow::runQuery(int page) {
    const SalesHistoryRules r = rules();
    r.log(pageWord(page), QStringLiteral("查询"));
    if (page == 1) parts_->run(r.partFilter(partSearch()));
    else (page == 0 ? bills_ : statement_)->run(r.billFilter(billSearch(page)));
}

// The parts page has no dependent list, so nothing happens for page 1.
void SalesHistoryWindow::follow(int page) {
    if (page == 0) followBill();
    if (page == 2) followStatement();
}

void SalesHistoryWindow::deleteBill() {
    const int page = currentPage();
    // The button's state is tested here as well, so a call that does not come from a click still
    // keeps to what applyRights() decided.
    if (page == 1 || !delete_->isEnabled()) return;
    kv::ui::ListGrid* list = page == 0 ? bills_ : statement_;
    const QString n = page == 0 ? selectedNumber() : statement_->currentText(QStringLiteral("vm_dh"));
    if (list->rowCount() == 0 || n.isEmpty()) return;
    const QString question =
        returns_ ? QStringLiteral("删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！\n\n确定要删除【%1】号单吗？").arg(n)
                 : QStringLiteral("删除后数据将不能恢复，且数量不能回归库存\n\n若要数量回归库存，请到销售退货中退货！！\n\n确定要删除【%1】号单吗？？").arg(n);
    // No is the preset answer, so a stray Enter deletes nothing.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning, QMessageBox::No)) return;
    try {
        rules().deleteBill(n, pageWord(page));
        // What hangs on the bill follows the row the list keeps (the grid's row signal): read once,
        // told once.
        list->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// The bill comes from the bills page whichever page is shown. The cstwo setting then picks one of
// two ways: text sent straight to the printer, or a document opened in the preview.
void SalesHistoryWindow::reprint() {
    if (!reprint_->isEnabled()) return;
    const QString n = selectedNumber();
    if (bills_->rowCount() == 0 || n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印【%1】号单吗？").arg(n))) return;
    const kv::SettingsCache& settings = ctx_.session.settings();
    kv::Database& db = ctx_.session.conn();
    const QString user = ctx_.session.login().currentUser;
    try {
        // Logged ahead of the printing, so the attempt is on record even when reading the bill or
        // printing fails afterwards.
        rules().log(QStringLiteral("单号"), QStringLiteral("打旧单"));
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            // The whole text is made first: a figure of the bill that is no number (or a print
            // setting that is none) stops it with its own message, and nothing is sent.
            // The goods and tax sums of a VAT form are those of the lines read for this print, never
            // the ones kept when the bill was selected.
            const QByteArray text = returns_ ? kv::report::salesReturnText(kv::sales::readSalesReturnPrint(db, n, user), settings)
                                             : kv::report::salesReprintText(kv::sales::readSalesBillPrint(db, n), settings);
            // Any trouble of sending it is the printer's: what was sent stays with it.
            try {
                // The inner try keeps trouble of the printer apart from trouble of the data, which
                // goes to the outer catch and is shown there with its own message.
                kv::report::sendTextPrint(text, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
            } catch (const kv::Error& e) {
                const QString fault = QStringLiteral("未安装打印机或打印机驱动程序错误？");
                // A message that already begins with the printer text is shown as it is; any other
                // is put on a new line below that text, so the text never appears twice.
                kv::ui::info(this, kv::ui::kCaption, e.message().startsWith(fault) ? e.message() : fault + QStringLiteral("\n") + e.message());
            }
            // The text is done at this point, whether or not the printer took it, and no preview
            // follows.
            return;
        }
        const kv::report::Document doc =
            returns_ ? kv::report::salesReturnDocument(db, settings, n, user) : kv::report::salesBillDocument(db, settings, n);
        // Warnings do not stop the print: they are shown first, then the preview opens all the
        // same.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, n);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Reached after the preview and after an error caught above, to bring this window to the front
    // again.
    activateWindow();
}

