/*
 * Shows sales or returns statistics on two tabs, page 0 for the bills and page 1 for their lines,
 * with the same index into filters, buttons and grids. The variant fixed at construction supplies
 * captions, fields and rights, and decides where returns behave differently. A search collects the
 * page's boxes by key, has the rules build a filter, stores it and runs the grid with it; the
 * sales prints reuse the stored filter. The first show resets dates, fills lists and searches, and
 * from then on changing tabs goes through the same page routine.
 */
#include "stats/cwgl_xstj.h"

#include "framework/billwindow.h"
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "framework/textprinting.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "stats/salesstatsprints.h"
#include "text/formats.h"
#include "textprint/backfeedtextprint.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stats::SalesStatsKind;
using kv::stats::SalesStatsRules;

namespace {

// Decides which control buildFilters() makes: Plain a simple edit, Name, Contact and Part an edit
// with a look-up, the rest a list. For lists the value is also stored as "listKind" and read back
// by fillLists().
enum Kind { Plain, Name, Contact, Part, Method, Invoice, Salesman };

// Object names are unique across both pages, keys are not: the customer box is named wldw on page
// 0 and wldw1 on page 1, yet both have the key wldw. That lets search() and text() use the same
// keys for either page.
struct FieldDef {
    QString name;   // object name
    QString key;    // what it filters (the header or line column)
    QString label;
    Kind kind;
    bool chain = true;  // part of the Enter order
};

// Gives the filter fields for one page of the variant, in the order in which they are added to the
// panel. Sales and returns have separate sets: returns add the return number and have no salesman.
QList<FieldDef> fieldDefs(const kv::stats::SalesStatsVariant& v, int page) {
    const auto d = [](const char* name, const char* key, const char* label, Kind kind, bool chain = true) {
        return FieldDef{QString::fromLatin1(name), QString::fromLatin1(key), QString::fromUtf8(label), kind, chain};
    };
    if (!v.isReturn()) {
        if (page == 0)
            return {d("vm_dh", "vm_dh", "单据编号", Plain),       d("wldw", "wldw", "客户名称", Name),
                    d("khdh", "khdh", "客户代码", Plain),         d("lxr", "lxr", "联系人", Contact),
                    d("vm_fkfs", "vm_fkfs", "付款方式", Method),  d("vm_fplx", "vm_fplx", "发票类型", Invoice),
                    d("vm_ywy", "vm_ywy", "业务员", Salesman)};
        return {d("ljdh", "ljdh", "零件编码", Plain),         d("ljmc", "ljmc", "零件名称", Part),
                d("wldw1", "wldw", "客户名称", Name),         d("lxr1", "lxr", "联系人", Contact),
                d("vm_fkfs1", "vm_fkfs", "付款方式", Method), d("vm_fplx1", "vm_fplx", "发票类型", Invoice),
                d("vm_ywy1", "vm_ywy", "业 务 员", Salesman)};
    }
    if (page == 0)
        return {d("vm_dh_th", "vm_dh_th", "退货单号", Plain),  d("vm_dh", "vm_dh", "销售单号", Plain),
                d("wldw", "wldw", "客户名称", Name),           d("khdh", "khdh", "客户代码", Plain),
                d("lxr", "lxr", "联 系 人", Contact),          d("vm_fkfs", "vm_fkfs", "付款方式", Method),
                d("vm_fplx", "vm_fplx", "发票类型", Invoice)};
    // The two bill numbers on the returns' line page stand last and are left out of the Enter
    // order.
    return {d("ljdh", "ljdh", "零件编码", Plain),          d("ljmc", "ljmc", "零件名称", Part),
            d("wldw1", "wldw", "客户名称", Name),          d("lxr1", "lxr", "联系人", Contact),
            d("vm_fkfs1", "vm_fkfs", "付款方式", Method),  d("vm_fplx1", "vm_fplx", "发票类型", Invoice),
            d("vm_dh_th1", "vm_dh_th", "退货单号", Plain, false), d("vm_dh1", "vm_dh", "销售单号", Plain, false)};
}

// The column of the line grid whose footer shows selling amounts less cost amounts.
constexpr int kProfitFooterColumn = 18;  // 付款方式

}  // namespace

// Grids and buttons have to exist before buildPage(), which lays them out. Nothing is searched
// here; that waits for showEvent().
SalesStatsScreen::SalesStatsScreen(kv::ui::AppContext& ctx, QWidget* parent, SalesStatsKind kind)
    : QDialog(parent), ctx_(ctx), v_(kv::stats::salesStatsVariant(kind)) {
    setObjectName(v_.screenClass);
    setWindowTitle(v_.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    mode_ = new QLineEdit(v_.mode, this);
    mode_->setObjectName(QStringLiteral("vm_dh_bs"));
    mode_->setReadOnly(true);
    mode_->hide();

    // A single rules object supplies both grid queries, which are set now and run later with a
    // filter.
    const SalesStatsRules r = rules();
    bills_ = new kv::ui::ListGrid(v_.isReturn() ? QStringLiteral("DBGridEh_dh") : QStringLiteral("DBGridEh1"), v_.tab1, this);
    bills_->setFrozenColumns(1);
    bills_->setFooterBackground(QColor(255, 255, 0));
    bills_->setQuery(r.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), v_.tab2, this);
    lines_->setFrozenColumns(1);
    lines_->setFooterBackground(QColor(255, 255, 0));
    lines_->setQuery(r.linesQuery());

    // The first index is the page, the second the button: query, cancel, print, export, text
    // print.
    const char* names[2][5] = {{"xpBitBtn1", "xpBitBtn2", "xpBitBtn3", "xpBitBtn4", "Btn_dytz"},
                               {"xpBitBtn6", "xpBitBtn7", "xpBitBtn8", "xpBitBtn9", "Btn_dytz1"}};
    for (int p = 0; p < 2; ++p) {
        query_[p] = makeButton(names[p][0], QStringLiteral("查询(Ins)"));
        cancel_[p] = makeButton(names[p][1], QStringLiteral("取消(F4)"));
        print_[p] = makeButton(names[p][2], QStringLiteral("打印(F9)"));
        export_[p] = makeButton(names[p][3], QStringLiteral("导出(F11)"));
        textPrint_[p] = makeButton(names[p][4], QStringLiteral("打印退纸"));
        // Hidden when made; printList() calls textPrint() itself when the settings ask for that
        // kind of print.
        textPrint_[p]->hide();
        // Only the query needs a slot for each page. The other slots look up the current tab when
        // they run.
        connect(query_[p], &QPushButton::clicked, this, p == 0 ? &SalesStatsScreen::queryBills : &SalesStatsScreen::queryLines);
        connect(cancel_[p], &QPushButton::clicked, this, &SalesStatsScreen::cancel);
        connect(print_[p], &QPushButton::clicked, this, &SalesStatsScreen::printList);
        connect(export_[p], &QPushButton::clicked, this, &SalesStatsScreen::exportList);
        connect(textPrint_[p], &QPushButton::clicked, this, &SalesStatsScreen::textPrint);
    }

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildPage(0), v_.tab1);
    tabs_->addTab(buildPage(1), v_.tab2);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Tab changes before the first show are ignored, because dates and lists are not set yet;
        // showEvent() calls pageShown() itself for the tab that is current then.
        if (shown_) pageShown(index);
    });
    // The statement of account opens from a bill in the sales variants; returns leave the
    // activation unconnected.
    if (!v_.isReturn()) connect(bills_, &kv::ui::ListGrid::activated, this, &SalesStatsScreen::openStatement);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_);

    // Keys act on the tab shown; they win over the editing keys of the filter boxes.
    auto* keys = new kv::ui::CommandKeys(this);
    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    // Takes the pair of buttons and picks one when the key is pressed, so a key follows the tab.
    // The pointer refers to a member array and stays valid as long as the dialog does.
    const auto shown = [this](QPushButton** buttons) {
        return [this, buttons] {
            QPushButton* b = buttons[tabs_->currentIndex() == 1 ? 1 : 0];
            if (b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), shown(query_));
    key(QKeySequence(Qt::Key_F4), shown(cancel_));
    key(QKeySequence(Qt::Key_F9), shown(print_));
    key(QKeySequence(Qt::Key_F11), shown(export_));
    key(QKeySequence(Qt::Key_Home), [this] { focusFirst(tabs_->currentIndex()); });
    key(QKeySequence(Qt::Key_End), [this] { filters_[tabs_->currentIndex()].panel->focusEnd(); });
    // Page Up moves to the grid, except on the returns' line tab, where it does nothing.
    key(QKeySequence(Qt::Key_PageUp), [this] {
        const int p = tabs_->currentIndex();
        if (v_.isReturn() && p == 1) return;
        grid(p)->view()->setFocus();
    });
    // Page Down goes to the grid for returns and to the first filter for sales, so in the sales
    // variants Page Up and Page Down lead opposite ways.
    key(QKeySequence(Qt::Key_PageDown), [this] {
        const int p = tabs_->currentIndex();
        if (v_.isReturn()) grid(p)->view()->setFocus();
        else focusFirst(p);
    });
    resize(1010, 660);
}

// Builds a fresh rules object from the session and the variant's kind for each caller, so the
// screen keeps none of its own.
SalesStatsRules SalesStatsScreen::rules() const { return SalesStatsRules(ctx_.session, v_.kind); }

QPushButton* SalesStatsScreen::makeButton(const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Stops Enter from pressing a button of the dialog while it is used to step through the
    // filters.
    b->setAutoDefault(false);
    return b;
}

// Builds one tab with the filters at the left and the buttons above the grid at the right. The
// grid side has the stretch, so it takes the extra width when the window grows.
QWidget* SalesStatsScreen::buildPage(int page) {
    auto* w = new QWidget(this);
    w->setObjectName(page == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {query_[page], cancel_[page], print_[page], export_[page], textPrint_[page]}) commands->addWidget(b);
    commands->addStretch();
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), w);
    quit->setObjectName(page == 0 ? QStringLiteral("xpBitBtn5") : QStringLiteral("xpBitBtn10"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    commands->addWidget(quit);
    auto* right = new QVBoxLayout;
    right->addLayout(commands);
    right->addWidget(grid(page), 1);
    auto* layout = new QHBoxLayout(w);
    layout->addWidget(buildFilters(page));
    layout->addLayout(right, 1);
    return w;
}

// Creates the filter panel of a page and records it in filters_, where field(), text(), search()
// and the date routines look for it. They must not be called for a page before this has run.
QWidget* SalesStatsScreen::buildFilters(int page) {
    Filters& f = filters_[page];
    auto* box = new kv::ui::FilterPanel(this);
    f.panel = box;
    box->alignCaptionsRight();
    for (const FieldDef& def : fieldDefs(v_, page)) {
        if (def.kind == Method || def.kind == Invoice || def.kind == Salesman) {
            // The list starts empty and carries its kind; fillLists() supplies the choices on
            // first show.
            box->addList(def.name, def.label, {}, def.key, def.chain)->setProperty("listKind", int(def.kind));
        } else if (def.kind == Plain) {
            box->addEdit(def.name, def.label, {}, def.key, def.chain);
        } else if (def.kind == Part) {
            // The part-name look-up, with what is typed so far.
            box->addLookup(def.name, def.label, QStringLiteral("名称/简码/五笔"),
                           [this, page] { kv::ui::openPartNameLookup(ctx_, this, v_.partTag, text(page, QStringLiteral("ljmc"))); },
                           def.key, def.chain);
        } else {
            // What remains is Name or Contact. Both open a customer look-up screen, and the tag,
            // which differs by page, reaches it as form_bs.
            const QString tag = page == 0 ? v_.nameTag1 : v_.nameTag2;
            const QString screen = def.kind == Name ? QStringLiteral("TForm_xsgl_khcx") : QStringLiteral("TForm_xsgl_khcx_lxr");
            box->addLookup(def.name, def.label, def.kind == Name ? QStringLiteral("名称/简码") : QString(),
                           [this, screen, tag] { openLookup(screen, tag, QStringLiteral("客户查询")); }, def.key, def.chain);
        }
    }
    // The End key goes to this field. Returns have no salesman field, so the invoice type takes
    // its place.
    box->setEndField(v_.isReturn() ? QStringLiteral("vm_fplx") : QStringLiteral("vm_ywy"));
    // Dates on page 1 get the suffix "_1" and the mode buttons further down a plain "1", so the
    // names there are vm_rq1_1 and R_jq1. Both keep object names distinct between the pages.
    const QString ds = page == 0 ? QString() : QStringLiteral("_1");
    box->addDates(QStringLiteral("vm_rq1") + ds, QStringLiteral("vm_rq2") + ds,
                  v_.isReturn() || page == 1 ? QStringLiteral("日期从") : QStringLiteral("日 期 从"));
    // The settled filter belongs to the bills alone. Code that handles either page tests the
    // pointer before using it.
    if (page == 0) {
        f.settled = new QComboBox(box);
        f.settled->setObjectName(QStringLiteral("vm_sfjq"));
        f.settled->addItems({QString(), QStringLiteral("是"), QStringLiteral("否")});
        // Without this the blank first item would be the selected one after addItems().
        f.settled->setCurrentIndex(-1);
        box->addRow(QStringLiteral("是否结清"), f.settled);
    }
    const QString rs = page == 0 ? QString() : QStringLiteral("1");
    box->addModes(QStringLiteral("R_jq") + rs, QStringLiteral("R_mh") + rs);
    box->finish(228, {query_[page]});
    return box;
}

QWidget* SalesStatsScreen::field(int page, const QString& key) const { return filters_[page].panel->field(key); }

QString SalesStatsScreen::text(int page, const QString& key) const { return filters_[page].panel->text(key); }

// Reads the boxes of a page into one search record. The same keys are asked for whatever the page
// or variant, so this list need not know which fields fieldDefs() gave.
kv::stats::SalesStatsSearch SalesStatsScreen::search(int page) const {
    const Filters& f = filters_[page];
    kv::stats::SalesStatsSearch s;
    s.exact = f.panel->exact();
    s.returnNumber = text(page, QStringLiteral("vm_dh_th"));
    s.number = text(page, QStringLiteral("vm_dh"));
    s.partner = text(page, QStringLiteral("wldw"));
    s.code = text(page, QStringLiteral("khdh"));
    s.contact = text(page, QStringLiteral("lxr"));
    s.method = text(page, QStringLiteral("vm_fkfs"));
    s.invoiceType = text(page, QStringLiteral("vm_fplx"));
    s.salesman = text(page, QStringLiteral("vm_ywy"));
    s.partCode = text(page, QStringLiteral("ljdh"));
    s.partName = text(page, QStringLiteral("ljmc"));
    s.from = f.panel->from()->value();
    s.to = f.panel->to()->value();
    // On the line page the member keeps its default value.
    if (f.settled) s.settled = f.settled->currentText();
    return s;
}

void SalesStatsScreen::resetDates(int page) {
    filters_[page].panel->resetDates(ctx_.session.clock().today());
}

// Fills the lists of both pages and leaves them blank.
void SalesStatsScreen::fillLists() {
    try {
        const SalesStatsRules r = rules();
        // Read once for both pages, and before a box is changed, so an error leaves the boxes
        // untouched.
        const QStringList methods = r.paymentMethods(), invoices = r.invoiceTypes(), salesmen = r.salesmen();
        for (const Filters& f : filters_)
            for (QWidget* w : f.panel->fields()) {
                auto* c = qobject_cast<QComboBox*>(w);
                // Edits are among the panel's fields too and take no list.
                if (!c) continue;
                const int kind = c->property("listKind").toInt();
                c->clear();
                // A combo box that is neither Method nor Invoice gets the salesmen, so a new list
                // kind needs its own case here.
                c->addItems(kind == Method ? methods : kind == Invoice ? invoices : salesmen);
                // Undoes the selection of the first entry that addItems() makes, which would
                // otherwise narrow the next search.
                c->setCurrentIndex(-1);
                c->setEditText(QString());
            }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SalesStatsScreen::focusFirst(int page) {
    // These are keys, not object names, so the lookup works on either page. The part code comes
    // first among the lines, the bill number among the bills.
    const QString key = page == 1 ? QStringLiteral("ljdh") : QStringLiteral("vm_dh");
    if (QWidget* w = field(page, key)) w->setFocus();
}

// Prepares the screen on the first show and ignores later ones. Dates and lists come before the
// searches, which read the boxes.
void SalesStatsScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    kv::ui::fitOnScreen(this);
    // Set before the work below, so a show event that arrives while a message box is open does not
    // start it again.
    shown_ = true;
    try {
        // Opening is logged for sales only, and a log row that cannot be written is reported
        // without stopping the opening.
        if (!v_.isReturn()) rules().logOpened();
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    resetDates(0);
    resetDates(1);
    fillLists();
    focusFirst(0);
    // Opening searches the bills, and showing the bills' tab searches them again: the same list
    // with the same filters, read once and told once (a total that cannot be formed gives one
    // box), each step with its log row.
    if (!v_.isReturn() && tabs_->currentIndex() == 0) {
        try {
            rules().log(0, QStringLiteral("查询"));
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
    } else {
        // Reached by returns, whose bills pageShown(0) does not search, and by sales opened on the
        // line tab, where pageShown(1) searches the lines. In both cases the bills would otherwise
        // stay empty.
        queryBills();
    }
    pageShown(tabs_->currentIndex());
}

// Sets the print and export buttons of one page. An empty right name means that no right is
// needed; querying and cancelling are not restricted here.
void SalesStatsScreen::applyRights(int page) {
    const auto allowed = [this](const QString& right) { return right.isEmpty() || kv::hasRight(ctx_.session, right); };
    print_[page]->setEnabled(allowed(page == 0 ? v_.printRight1 : v_.printRight2));
    export_[page]->setEnabled(allowed(page == 0 ? v_.exportRight1 : v_.exportRight2));
}

// Runs on first show and on each later tab change. The line tab is searched again whenever it is
// shown, the bill tab only for sales, so returns keep their bill list when the user comes back to
// it.
void SalesStatsScreen::pageShown(int index) {
    applyRights(index);
    if (index == 1) {
        // The order decides where the focus ends. queryLines() moves it to the grid when rows are
        // found, so sales finish there, while returns focus the part code afterwards and finish in
        // the filter.
        if (!v_.isReturn()) focusFirst(1);
        queryLines();
        if (v_.isReturn()) focusFirst(1);
    } else if (!v_.isReturn()) {
        focusFirst(0);
        queryBills();
    }
}

// Searches the bills with the filters of page 0, whichever tab is current. Refused dates end it
// before anything is logged or changed.
void SalesStatsScreen::queryBills() {
    if (!datesTaken(0)) return;
    const SalesStatsRules r = rules();
    try {
        // Logged before the search runs, so a search that fails later still has its row.
        r.log(0, QStringLiteral("查询"));
        // Kept as a member because billPrint() and billText() print by it: what is printed follows
        // the last search, not text typed since.
        billFilter_ = r.billFilter(search(0));
        bills_->run(billFilter_);
        // The totals follow each search that lists something: the footer's sums of the same columns.
        if (bills_->rowCount() > 0 && !v_.isReturn()) {
            const auto parts = bills_->footerSum(QStringLiteral("kv_pjje"));
            const auto cost = bills_->footerSum(QStringLiteral("kv_cbj"));
            const auto profit = bills_->footerSum(QStringLiteral("kv_pjlr"));
            // A footer sum may be missing. With all three present they are used as they are; if
            // even one is absent, the totals are read through the filter instead.
            billTotals_ = parts && cost && profit ? kv::stats::BillTotals{*parts, *cost, *profit} : r.billTotals(billFilter_);
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        // Leaves the focus alone after an error; the code below would judge by a list that may not
        // belong to this search.
        return;
    }
    // Rows found: the user can move through them at once. None found: back to the first filter to
    // change it.
    if (bills_->rowCount() > 0) bills_->view()->setFocus();
    else focusFirst(0);
}

// Searches the lines with the filters of page 1, in the same steps as queryBills().
void SalesStatsScreen::queryLines() {
    if (!datesTaken(1)) return;
    const SalesStatsRules r = rules();
    try {
        r.log(1, QStringLiteral("查询"));
        lineFilter_ = r.lineFilter(search(1));
        lines_->run(lineFilter_);
        // Unlike the bill totals, these are formed for an empty list as well, because the footer
        // text below has to match the list just run.
        if (!v_.isReturn()) {
            const auto sales = lines_->footerSum(QStringLiteral("sxsj_hj"));
            const auto cost = lines_->footerSum(QStringLiteral("cbj_hj"));
            // With both footer sums the totals are worked out from them; if either is missing they
            // are read through the filter.
            lineTotals_ = sales && cost ? SalesStatsRules::lineTotals(*sales, *cost) : r.lineTotals(lineFilter_);
            // Written by hand into a column that has no such sum of its own. The index depends on
            // the columns of linesQuery(), so moving columns there means adjusting the constant.
            lines_->setFooterText(kProfitFooterColumn, kv::fmt::yuan(lineTotals_.profit));
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (lines_->rowCount() > 0) lines_->view()->setFocus();
    else focusFirst(1);
}

// Clears the filters of the current tab and leaves the other tab and both grids as they are;
// nothing is searched again.
void SalesStatsScreen::cancel() {
    const int page = tabs_->currentIndex();
    Filters& f = filters_[page];
    if (v_.isReturn()) focusFirst(page);
    f.panel->clear();
    // The settled box is cleared separately from the panel's own fields, and exists on the bill
    // page only.
    if (f.settled) f.settled->setCurrentIndex(-1);
    // After clear(), so the page ends with the default dates and not with empty ones.
    resetDates(page);
}

void SalesStatsScreen::openLookup(const QString& screen, const QString& tag, const QString& caption) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), tag);
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

void SalesStatsScreen::openStatement() {
    // The guard covers direct calls too: the signal is connected for sales only, but an empty list
    // or an id of 0 gives no bill to open.
    if (v_.isReturn() || bills_->rowCount() == 0 || bills_->currentId() == 0) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("BillNo"), bills_->currentText(QStringLiteral("vm_dh")));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_ysk_dz"), args, QStringLiteral("销售财务对帐"));
}

// Shared by searching, printing and exporting, so all of them refuse a wrongly typed date in the
// same way.
bool SalesStatsScreen::datesTaken(int page) {
    return kv::ui::typedDatesTaken({filters_[page].panel->from(), filters_[page].panel->to()});
}

// Prints the current tab in one of three ways: returns print the grid rows as listed, sales go
// either to text printing or to a preview document built from the stored filter.
void SalesStatsScreen::printList() {
    const int page = tabs_->currentIndex();
    if (!print_[page]->isEnabled()) return;
    // The print names the date bounds: one typed that is no date is refused by name, as 查询
    // refuses it, and nothing is printed.
    if (!datesTaken(page)) return;
    const SalesStatsRules r = rules();
    if (v_.isReturn()) {
        // The grid as listed with its footer, through the list print, with no page header or footer
        // text of its own; an empty grid prints an empty list.
        try {
            // Kept in a local so the rows stay alive while printRows() reads them by reference.
            auto rows = grid(page)->allRows();
            kv::report::TablePrint look;
            look.titled = false;
            look.pageNumbers = false;
            kv::ui::printRows(this, v_.caption + QStringLiteral("－") + tabs_->tabText(page), *rows, look);
            r.log(page, QStringLiteral("打印"));
        } catch (const kv::Error& e) {
            kv::ui::error(this, kv::ui::kCaption, e.message());
        }
        return;
    }
    // Sales stop at an empty list, before the question is asked; the returns branch above has
    // already left.
    if (grid(page)->rowCount() == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印吗？"))) return;
    // The setting chooses text printing, which makes its own checks and replaces the preview
    // altogether.
    if (kv::report::usesBackFeedText(ctx_.session.settings().cstwo)) {
        textPrint();
        return;
    }
    try {
        r.log(page, QStringLiteral("打印"));
        const Filters& f = filters_[page];
        kv::ui::SalesStatsPrintHead head;
        head.title = r.printTitle(page);
        head.customer = text(page, QStringLiteral("wldw"));
        // An empty customer filter is printed as "all customers", so the heading never has a gap
        // there; the payment method is treated likewise.
        if (head.customer.isEmpty()) head.customer = QStringLiteral("全部客户");
        head.dateText = kv::stats::printDateText(f.panel->from()->value(), f.panel->to()->value());
        head.payment = text(0, QStringLiteral("vm_fkfs"));
        if (head.payment.isEmpty()) head.payment = QStringLiteral("全部方式");
        // Each page has its own document type and its own stored filter, so the printed rows are
        // those of that page's last search.
        const kv::report::Document doc = page == 0 ? kv::ui::salesBillListDocument(head, r.billPrint(billFilter_))
                                                   : kv::ui::salesLineListDocument(head, r.linePrint(lineFilter_));
        kv::ui::showPreview(this, doc, doc.title());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// Repeats the date and row checks of printList() because it is also connected to buttons of its
// own.
void SalesStatsScreen::textPrint() {
    if (v_.isReturn()) return;
    const int page = tabs_->currentIndex();
    if (!datesTaken(page)) return;
    if (grid(page)->rowCount() == 0) return;
    const SalesStatsRules r = rules();
    const Filters& f = filters_[page];
    const kv::SettingsCache& settings = ctx_.session.settings();
    // The rows of the last search with their own totals, read as they are printed.
    kv::ui::printText(
        this,
        [&] {
            const QString dateText = kv::stats::printDateText(f.panel->from()->value(), f.panel->to()->value());
            return page == 0 ? r.billText(billFilter_, text(0, QStringLiteral("wldw")), dateText, text(0, QStringLiteral("vm_fkfs")), settings)
                             : r.lineText(lineFilter_, text(1, QStringLiteral("wldw")), dateText, settings);
        },
        settings);
}

// Exports the current tab. There is no check for rows, so an empty grid goes through the export as
// well, unlike the sales print.
void SalesStatsScreen::exportList() {
    const int page = tabs_->currentIndex();
    if (!export_[page]->isEnabled()) return;
    if (!datesTaken(page)) return;
    try {
        // The local owns the rows for the length of the export.
        auto rows = grid(page)->allRows();
        // The title joins the caption and the tab's text, which keeps exports of the two tabs
        // apart.
        kv::ui::ExportGridToExcel(this, *rows, v_.caption + QStringLiteral("－") + tabs_->tabText(page));
        // Written whether or not a file was saved.
        rules().log(page, QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}
