/*
 * Drives a settlement screen of two pages: bills with the payment records of the selected one on
 * the first, a history list on the second. The variant v_ supplies captions, rights, lookups and
 * optional commands, so one constructor builds every kind. Filter boxes go through search() to
 * SettlementRules, which makes the filter a grid runs; the filter of the last bill query stays in
 * current_ for settling the whole list. A row change in the bill list reloads the payment records.
 * Loading waits for the first show, and until then shown_ keeps the tab handler quiet.
 */
#include "finance/ysk_main.h"

#include "finance/ysk_dz.h"
#include "finance/ysk_js.h"
#include "finance/ysk_jsall.h"
#include "finance/yskjs_sj.h"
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
#include "shell/rights.h"
#include "shell/session.h"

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
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::finance::SettlementKind;
using kv::finance::SettlementRules;

namespace {

// Decides which widget buildFilters() makes: Plain gives an edit box, Name, Contact and Plate a
// box with a lookup, and Method, Invoice and Salesman a list. For the lists the value is also
// stored on the widget, and fillLists() reads it back to choose the items.
enum FieldKind { Plain, Name, Contact, Plate, Method, Invoice, Salesman };

// `name` is the key under which search() and the focus keys find the box again, so a name changed
// here has to be changed there as well.
struct FieldDef {
    QString name;
    QString label;
    FieldKind kind;
};

// The filter fields of a page, in Enter order.
QList<FieldDef> fieldDefs(const kv::finance::SettlementVariant& v, int page) {
    const QString contact = QStringLiteral("联 系 人");
    const QString method = QStringLiteral("付款方式");
    const QString invoice = QStringLiteral("发票类型");
    // Repair screens have their own field lists. Neither page has a salesman box, the second page
    // has no invoice type, and the order differs between the two pages.
    if (v.isRepair()) {
        if (page == 0)
            return {{QStringLiteral("cphm"), QStringLiteral("车牌号码"), Plate}, {QStringLiteral("vm_dh"), v.numberLabel, Plain},
                    {QStringLiteral("wldw"), v.partnerLabel, Name},          {QStringLiteral("lxr"), contact, Contact},
                    {QStringLiteral("khdh"), v.codeLabel, Plain},            {QStringLiteral("vm_fkfs"), method, Method},
                    {QStringLiteral("vm_fplx"), invoice, Invoice}};
        return {{QStringLiteral("cphm_1"), QStringLiteral("车牌号码"), Plate}, {QStringLiteral("wldw1"), v.partnerLabel, Name},
                {QStringLiteral("lxr1"), contact, Contact},                 {QStringLiteral("vm_dh1"), v.numberLabel, Plain},
                {QStringLiteral("khdh1"), v.codeLabel, Plain},              {QStringLiteral("vm_fkfs1"), method, Method}};
    }
    // The second page repeats the names of the first with a "1" behind them, so vm_dh becomes
    // vm_dh1. This must agree with suffix(), from which search() builds the same names.
    const QString s = page == 0 ? QString() : QStringLiteral("1");
    QList<FieldDef> d;
    if (v.isReturn()) d.append({QStringLiteral("vm_dh_th") + s, QStringLiteral("退货单号"), Plain});
    d.append({QStringLiteral("vm_dh") + s, v.numberLabel, Plain});
    d.append({QStringLiteral("wldw") + s, v.partnerLabel, Name});
    d.append({QStringLiteral("khdh") + s, v.codeLabel, Plain});
    d.append({QStringLiteral("lxr") + s, contact, Contact});
    d.append({QStringLiteral("vm_fkfs") + s, method, Method});
    d.append({QStringLiteral("vm_fplx") + s, invoice, Invoice});
    d.append({QStringLiteral("vm_ywy") + s, QStringLiteral("业 务 员"), Salesman});
    return d;
}

// The ending that turns a first-page field name into its second-page one: wldw gives wldw1, but
// the plate box cphm gives cphm_1, hence the extra parameter.
QString suffix(int page, bool plate = false) {
    if (page == 0) return {};
    return plate ? QStringLiteral("_1") : QStringLiteral("1");
}

}  // namespace

// Another screen class needs a branch here as well as an entry in the catalog: a name that matches
// none of these gives null instead of a screen.
SettlementScreen* createSettlementScreen(const QString& className, kv::ui::AppContext& ctx, QWidget* parent) {
    if (className == QStringLiteral("TForm_ysk_main")) return new TForm_ysk_main(ctx, parent);
    if (className == QStringLiteral("TForm_yfk_main")) return new TForm_yfk_main(ctx, parent);
    if (className == QStringLiteral("TForm_ysk_th_main")) return new TForm_ysk_th_main(ctx, parent);
    if (className == QStringLiteral("TForm_yfk_th_main")) return new TForm_yfk_th_main(ctx, parent);
    if (className == QStringLiteral("TForm_wx_ysk_main")) return new TForm_wx_ysk_main(ctx, parent);
    return nullptr;
}

// The order of construction matters: the grids and command buttons come first because buildPage()
// only places existing ones in its layouts, and the tabs come before the keys, which ask for the
// current page.
SettlementScreen::SettlementScreen(kv::ui::AppContext& ctx, QWidget* parent, SettlementKind kind)
    : QDialog(parent), ctx_(ctx), v_(kv::finance::settlementVariant(kind)) {
    setObjectName(v_.screenClass);
    setWindowTitle(v_.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    const SettlementRules r = rules();
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), v_.tab1, this);
    bills_->setQuery(r.billsQuery());
    records_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_mx"), QStringLiteral("结算记录"), this);
    records_->setFrozenColumns(1);
    records_->setQuery(r.recordsQuery());
    history_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), v_.tab2, this);
    history_->setFrozenColumns(1);
    history_->setQuery(r.historyQuery());

    // Commands of page 1.
    query1_ = makeButton("xpBitBtn1", QStringLiteral("查询(Ins)"));
    cancel1_ = makeButton("xpBitBtn2", QStringLiteral("取消(F4)"));
    delete_ = makeButton("del", QStringLiteral("删除(F3)"));
    settle_ = makeButton("Btn_js", QStringLiteral("单结(F5)"));
    settleAll_ = makeButton("Btn_jsall", QStringLiteral("查结(F6)"));
    // Stays null for variants without dunning, so each use of chase_ has to test it first.
    if (v_.dunning) chase_ = makeButton("zk", QStringLiteral("追款(F8)"));
    print1_ = makeButton("dy", QStringLiteral("打印(F9)"));
    export1_ = makeButton("dcexcel", QStringLiteral("导出(F11)"));
    // Never placed on a page. The bill list's row signal presses it, and its clicked signal runs
    // refreshRecords(); a hidden button still answers click().
    refresh_ = makeButton("BitBtn1", QStringLiteral("刷新"));
    refresh_->hide();
    // Commands of page 2.
    query2_ = makeButton("xpBitBtn6", QStringLiteral("查询(Ins)"));
    cancel2_ = makeButton("xpBitBtn7", QStringLiteral("取消(F4)"));
    print2_ = makeButton("dy1", QStringLiteral("打印(F9)"));
    export2_ = makeButton("dcexcel1", QStringLiteral("导出(F11)"));

    connect(query1_, &QPushButton::clicked, this, &SettlementScreen::queryBills);
    connect(cancel1_, &QPushButton::clicked, this, &SettlementScreen::cancel);
    connect(delete_, &QPushButton::clicked, this, &SettlementScreen::deleteBill);
    connect(settle_, &QPushButton::clicked, this, &SettlementScreen::settleOne);
    connect(settleAll_, &QPushButton::clicked, this, &SettlementScreen::settleAll);
    if (chase_) connect(chase_, &QPushButton::clicked, this, &SettlementScreen::chase);
    connect(print1_, &QPushButton::clicked, this, &SettlementScreen::printList);
    connect(export1_, &QPushButton::clicked, this, &SettlementScreen::exportList);
    connect(refresh_, &QPushButton::clicked, this, &SettlementScreen::refreshRecords);
    connect(query2_, &QPushButton::clicked, this, &SettlementScreen::queryHistory);
    connect(cancel2_, &QPushButton::clicked, this, &SettlementScreen::cancel);
    connect(print2_, &QPushButton::clicked, this, &SettlementScreen::printList);
    connect(export2_, &QPushButton::clicked, this, &SettlementScreen::exportList);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildPage(0), v_.tab1);
    tabs_->addTab(buildPage(1), v_.tab2);
    // Before the first show a page change is ignored here, and showEvent() does the loading for
    // whichever page is then in front. Without the test, choosing a page beforehand would query
    // with dates and lists not yet set.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });

    // RowFollowDraw: the selected bill shows its payment records.
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, [this] { refresh_->click(); });
    connect(bills_, &kv::ui::ListGrid::activated, this, &SettlementScreen::openStatement);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_);

    // Keys: hidden menu items of the commands; they act on the page shown.
    auto* keys = new kv::ui::CommandKeys(this);
    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    // Makes the action of a key that belongs to the first page: on the second page it does
    // nothing. The isEnabled() test matters because applyRights() expresses missing rights by
    // disabling buttons, and the key has to obey the same rights.
    const auto onPage1 = [this](QPushButton* b) {
        return [this, b] {
            if (b && tabs_->currentIndex() == 0 && b->isEnabled()) b->click();
        };
    };
    // Makes the action of a key that both pages have, pressing the button of the page in front
    // under the same rule about disabled buttons. Both buttons must exist, as neither is tested
    // for null.
    const auto shownPage = [this](QPushButton* first, QPushButton* second) {
        return [this, first, second] {
            QPushButton* b = tabs_->currentIndex() == 0 ? first : second;
            if (b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), shownPage(query1_, query2_));
    key(QKeySequence(Qt::Key_F4), shownPage(cancel1_, cancel2_));
    key(QKeySequence(Qt::Key_F9), shownPage(print1_, print2_));
    key(QKeySequence(Qt::Key_F11), shownPage(export1_, export2_));
    key(QKeySequence(Qt::Key_F3), onPage1(delete_));
    key(QKeySequence(Qt::Key_F5), onPage1(settle_));
    key(QKeySequence(Qt::Key_F6), onPage1(settleAll_));
    if (chase_) key(QKeySequence(Qt::Key_F8), onPage1(chase_));
    key(QKeySequence(Qt::Key_Home), [this] {
        const int p = tabs_->currentIndex();
        if (QWidget* w = field(p, QStringLiteral("vm_dh") + suffix(p))) w->setFocus();
    });
    // The repair variants have no vm_ywy box on either page, so End has no box to go to there; the
    // null test covers that.
    key(QKeySequence(Qt::Key_End), [this] {
        const int p = tabs_->currentIndex();
        if (QWidget* w = field(p, QStringLiteral("vm_ywy") + suffix(p))) w->setFocus();
    });
    // On the first page PageUp and PageDown move between the two lists, bills above and payment
    // records below. The second page has one list, so there PageUp goes to the number box and
    // PageDown to the list.
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (tabs_->currentIndex() == 0) bills_->view()->setFocus();
        else if (QWidget* w = field(1, QStringLiteral("vm_dh1"))) w->setFocus();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] { (tabs_->currentIndex() == 0 ? records_ : history_)->view()->setFocus(); });
    resize(1010, 680);
}

SettlementRules SettlementScreen::rules() const { return SettlementRules(ctx_.session, v_.kind); }

QPushButton* SettlementScreen::makeButton(const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a filter box
    // could then press one of these commands.
    b->setAutoDefault(false);
    // As narrow as the caption allows: the row of commands fits a 1024-pixel screen.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
    return b;
}

// Lays out one page from the buttons and grids the constructor has already made; the 退出 button and
// the filter panel are created here. Page 0 splits its height between bills and payment records,
// with extra height shared 3 to 2, while page 1 gives it all to the history.
QWidget* SettlementScreen::buildPage(int page) {
    auto* w = new QWidget(this);
    w->setObjectName(page == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
    auto* commands = new QHBoxLayout;
    const QList<QPushButton*> buttons =
        page == 0 ? QList<QPushButton*>{query1_, cancel1_, delete_, settle_, settleAll_, chase_, print1_, export1_}
                  : QList<QPushButton*>{query2_, cancel2_, print2_, export2_};
    // The null test skips chase_ in the variants that have no such button.
    for (QPushButton* b : buttons)
        if (b) commands->addWidget(b);
    commands->addStretch();
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), w);
    quit->setMinimumWidth(quit->fontMetrics().horizontalAdvance(quit->text()) + 16);
    quit->setObjectName(page == 0 ? QStringLiteral("Btn_tc") : QStringLiteral("Btn_tc1"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    commands->addWidget(quit);

    QWidget* grids = nullptr;
    if (page == 0) {
        auto* recordsPanel = new QWidget(w);
        auto* rl = new QVBoxLayout(recordsPanel);
        rl->setContentsMargins(0, 0, 0, 0);
        auto* head = new QHBoxLayout;
        auto* caption = new QLabel(QStringLiteral("[结算记录]"), recordsPanel);
        caption->setStyleSheet(QStringLiteral("color: #1f4e9c; font-weight: bold;"));
        head->addWidget(caption);
        head->addStretch();
        rl->addLayout(head);
        rl->addWidget(records_, 1);
        auto* split = new QSplitter(Qt::Vertical, w);
        split->addWidget(bills_);
        split->addWidget(recordsPanel);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        grids = split;
    } else {
        grids = history_;
    }
    auto* right = new QVBoxLayout;
    right->addLayout(commands);
    right->addWidget(grids, 1);
    auto* layout = new QHBoxLayout(w);
    layout->addWidget(buildFilters(page));
    layout->addLayout(right, 1);
    return w;
}

QWidget* SettlementScreen::buildFilters(int page) {
    auto* box = new kv::ui::FilterPanel(this);
    // Stored before the boxes are added; from here on field(), text(), search() and the rest reach
    // the panel by its page number.
    filters_[page] = box;
    box->alignCaptionsRight();
    for (const FieldDef& def : fieldDefs(v_, page)) {
        if (def.kind == Method || def.kind == Invoice || def.kind == Salesman) {
            box->addList(def.name, def.label)->setProperty("listKind", int(def.kind));  // a choice from the list or typed text
        } else if (def.kind == Name || def.kind == Contact || def.kind == Plate) {
            const QString hint = def.kind == Name ? QStringLiteral("名称/简码") : def.kind == Plate ? QStringLiteral("号码/简码") : QString();
            const QString screen = def.kind == Name ? v_.nameLookup : def.kind == Contact ? v_.contactLookup : v_.plateLookup;
            // The lambda holds its own copies of the screen name and the page, since it runs long
            // after this loop has ended.
            box->addLookup(def.name, def.label, hint, [this, screen, page] { openLookup(screen, page); });
        } else {
            box->addEdit(def.name, def.label);
        }
    }
    // The second page's date boxes end in "_1", as in vm_rq1_1, while its mode buttons end in a
    // plain "1", as in R_jq1.
    const QString ds = page == 0 ? QString() : QStringLiteral("_1");
    box->addDates(QStringLiteral("vm_rq1") + ds, QStringLiteral("vm_rq2") + ds);
    const QString rs = page == 0 ? QString() : QStringLiteral("1");
    box->addModes(QStringLiteral("R_jq") + rs, QStringLiteral("R_mh") + rs);
    box->finish(240, {page == 0 ? query1_ : query2_});
    return box;
}

QWidget* SettlementScreen::field(int page, const QString& name) const { return filters_[page]->field(name); }

QString SettlementScreen::text(int page, const QString& name) const { return filters_[page]->text(name); }

// Reads all the criteria for every variant, including names the page has no box for, such as cphm
// on a screen that is not for repairs. FilterPanel::text() therefore has to cope with an unknown
// name.
kv::finance::SettlementSearch SettlementScreen::search(int page) const {
    const kv::ui::FilterPanel* f = filters_[page];
    const QString s = suffix(page);
    kv::finance::SettlementSearch q;
    q.exact = f->exact();
    q.returnNumber = text(page, QStringLiteral("vm_dh_th") + s);
    q.plate = text(page, QStringLiteral("cphm") + suffix(page, true));
    q.number = text(page, QStringLiteral("vm_dh") + s);
    q.partner = text(page, QStringLiteral("wldw") + s);
    q.contact = text(page, QStringLiteral("lxr") + s);
    q.code = text(page, QStringLiteral("khdh") + s);
    q.method = text(page, QStringLiteral("vm_fkfs") + s);
    q.invoiceType = text(page, QStringLiteral("vm_fplx") + s);
    q.salesman = text(page, QStringLiteral("vm_ywy") + s);
    q.from = f->from()->value();
    q.to = f->to()->value();
    return q;
}

void SettlementScreen::resetDates(int page) {
    // Today comes from the session's clock and not from the system date, so the default period
    // follows whatever day the session works with.
    filters_[page]->resetDates(ctx_.session.clock().today());
}

void SettlementScreen::fillLists(int page) {
    try {
        const SettlementRules r = rules();
        // All three lists are read before any box is touched, so an error here leaves the boxes as
        // they were. The argument true differs from the settlement dialog, which passes false to
        // leave out 挂帐.
        const QStringList methods = r.paymentMethods(true), invoices = r.invoiceTypes(), handlers = r.handlers();
        for (QWidget* w : filters_[page]->fields()) {
            auto* c = qobject_cast<QComboBox*>(w);
            if (!c) continue;
            const int kind = c->property("listKind").toInt();
            c->clear();
            c->addItems(kind == Method ? methods : kind == Invoice ? invoices : handlers);
            // Filling an emptied combo box selects its first item, which would then act as a
            // filter nobody asked for. The index and the text are both cleared so that the box
            // starts blank.
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SettlementScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    kv::ui::fitOnScreen(this);
    if (v_.isRepair()) tabs_->setCurrentIndex(0);  // the repair screen opens on its first page itself
    // Set after the page switch above, so that the switch does not call pageShown(), and before
    // the loading below, so that a further show event does not load again. The dates have to be
    // set before queryBills(), which reads them through search(0).
    shown_ = true;
    resetDates(0);
    resetDates(1);
    fillLists(0);
    fillLists(1);
    applyRights(0);
    applyRights(1);
    filters_[0]->focusFirst();
    queryBills();
    // Covers a screen whose second page was put in front before it was shown: the tab signal was
    // ignored then, so the history is queried here.
    if (tabs_->currentIndex() == 1) pageShown(1);
}

void SettlementScreen::applyRights(int page) {
    // A variant that names no right for a command leaves it open to everyone; otherwise the
    // session must hold the right.
    const auto allowed = [this](const QString& right) { return right.isEmpty() || kv::hasRight(ctx_.session, right); };
    if (page == 0) {
        delete_->setEnabled(allowed(v_.deleteRight));
        settle_->setEnabled(allowed(v_.settleRight));
        settleAll_->setEnabled(allowed(v_.settleAllRight));
        if (chase_) chase_->setEnabled(allowed(v_.dunningRight));
        print1_->setEnabled(allowed(v_.printRight));
        export1_->setEnabled(allowed(v_.exportRight));
    } else {
        print2_->setEnabled(allowed(v_.historyPrintRight));
        export2_->setEnabled(allowed(v_.historyExportRight));
    }
}

// Rights are applied again at each page change. The second page also gets its default dates back
// and a fresh query on every visit, so a period typed there does not survive a look at the first
// page; the first page keeps its dates and its list.
void SettlementScreen::pageShown(int index) {
    applyRights(index);
    if (index != 1) return;
    resetDates(1);
    if (v_.isRepair()) fillLists(1);
    queryHistory();
    // Coming to the page the user starts at its number box (the repair page keeps the query's focus).
    if (!v_.isRepair())
        if (QWidget* w = field(1, QStringLiteral("vm_dh1"))) w->setFocus();
}

// Commands on a single bill need a current row as well as a list that is not empty; an id of 0
// counts as no bill selected.
bool SettlementScreen::hasBills() const { return bills_->rowCount() > 0 && bills_->currentId() != 0; }

void SettlementScreen::query() {
    if (tabs_->currentIndex() == 1) queryHistory();
    else queryBills();
}

void SettlementScreen::queryBills() {
    // Nothing is logged or queried while a typed date is not accepted, so the list on screen stays
    // as it was.
    if (!kv::ui::typedDatesTaken({filters_[0]->from(), filters_[0]->to()})) return;
    try {
        const SettlementRules r = rules();
        r.log(QStringLiteral("查询"));
        // Kept because settleAll() works from this filter and not from the boxes: criteria typed
        // after the last query do not change which bills get settled.
        current_ = r.billFilter(search(0));
        bills_->run(current_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // The records follow the bill selected now through the grid's row signal (an empty list
    // empties them): read once, and what cannot be formed told once.
    if (bills_->rowCount() > 0) {
        bills_->view()->setFocus();
    } else {
        if (QWidget* w = field(0, v_.isRepair() ? QStringLiteral("cphm") : QStringLiteral("vm_dh"))) w->setFocus();
    }
}

// Runs from the grid's row signal, so the error is caught and told here; an exception must not
// travel out through Qt's signal handling.
void SettlementScreen::refreshRecords() {
    try {
        // The current row, not the count: the grid announces its new row before it counts anew.
        records_->run(rules().recordsOf(bills_->currentRow() >= 0 ? bills_->currentText(QStringLiteral("vm_dh")) : QString()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SettlementScreen::queryHistory() {
    if (!kv::ui::typedDatesTaken({filters_[1]->from(), filters_[1]->to()})) return;
    try {
        const SettlementRules r = rules();
        r.logHistory(QStringLiteral("查询"));
        // This filter is not kept in a member as the one for the bills is, because no later
        // command of the screen settles or deletes from the history.
        history_->run(r.historyFilter(search(1)));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (history_->rowCount() > 0) history_->view()->setFocus();
    else filters_[1]->focusFirst();
}

// Clears the boxes of the page in front without running a query. The list stays, and so does
// current_, so 查结 still means the bills that are listed.
void SettlementScreen::cancel() {
    const int page = tabs_->currentIndex();
    if (v_.isReturn()) filters_[page]->focusFirst();
    filters_[page]->clear();
    // Comes after clear(), so that the period stands at its default whatever clear() did to the
    // date boxes.
    resetDates(page);
}

void SettlementScreen::openLookup(const QString& screen, int page) {
    kv::ui::ScreenArgs args;
    // The tag is the one argument the lookup gets, and it differs by page, which is how the two
    // pages can be told apart by the screen that opens.
    args.texts.insert(QStringLiteral("form_bs"), page == 0 ? v_.tag1 : v_.tag2);
    const QString caption = screen == v_.plateLookup ? QStringLiteral("车牌号码查询")
                            : v_.isSupplier()          ? QStringLiteral("供应商查询")
                                                       : QStringLiteral("客户查询");
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

void SettlementScreen::refreshAfterChange() {
    try {
        // The records follow the row the list keeps through the grid's row signal.
        bills_->refreshKeepPosition();
        // With the first page in front the history is left alone, since pageShown() queries it
        // anew on the next visit.
        if (tabs_->currentIndex() != 1) return;
        history_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SettlementScreen::deleteBill() {
    // The conditions are tested again here, although the key handler looks at them too, because a
    // click on the button gets here without passing through that handler.
    if (tabs_->currentIndex() != 0 || !delete_->isEnabled() || !hasBills()) return;
    const QString number = bills_->currentText(v_.number);
    // No is the preselected answer, so a stray Enter does not delete the bill. The question shows
    // the bill's number, while the deletion itself goes by its id.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, v_.deleteQuestion.arg(number), QMessageBox::Warning, QMessageBox::No)) return;
    const kv::Status s = rules().deleteBill(bills_->currentId());
    if (!s) kv::ui::error(this, kv::ui::kCaption, s.message());
    // Runs after a refusal too: the bill may have been changed or removed elsewhere, and the list
    // should show how it stands now.
    refreshAfterChange();
}

void SettlementScreen::settleOne() {
    if (!settle_->isEnabled() || !hasBills()) return;
    std::optional<kv::finance::SettlementBill> b;
    try {
        // The bill is read again by its id instead of being copied from the list, whose row may be
        // out of date by now. An empty result means the bill is gone, and the list is queried
        // again to drop it.
        b = rules().bill(bills_->currentId());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (!b) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("该单据已不存在，请重新查询！"));
        queryBills();
        return;
    }
    // A bill that owes nothing, less than nothing, or an amount that is no number is refused
    // before its dialog opens: there is nothing to confirm.
    if (const kv::Status owed = rules().checkOwed(*b); !owed) {
        kv::ui::error(this, kv::ui::kCaption, owed.message());
        return;
    }
    // The screen is the dialog's parent because refreshOpener() looks for it there. The unique_ptr
    // deletes the dialog as soon as it has closed; left to the parent alone, a dialog would remain
    // for each settlement until the screen is destroyed.
    std::unique_ptr<SettleBillDialog> d(createSettleBillDialog(ctx_, v_.kind, this));
    d->setBill(*b);
    d->exec();
}

// Settles the bills selected by current_, the filter of the last query. The total is formed here
// first to catch a bill that cannot be settled; the dialog then forms its own total from the same
// filter when it is shown.
void SettlementScreen::settleAll() {
    if (!settleAll_->isEnabled() || !hasBills()) return;
    QStringList partners;
    try {
        // A listed bill that cannot be settled is named before the question: the question would
        // only lead to the refusal.
        const SettlementRules r = rules();
        if (const auto total = r.listedTotal(current_); !total) {
            kv::ui::error(this, kv::ui::kCaption, total.message());
            return;
        }
        partners = r.partnersOf(current_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // With one partner the question names it; with two or more it warns that several are mixed in
    // one settlement. value(0) gives an empty text for an empty list, where an index would be out
    // of range.
    const QString question =
        partners.size() < 2
            ? QStringLiteral("注意：结算中存在 [%1] 的一个或多个单据\n\n确认一起结算？").arg(partners.value(0))
            : (v_.isRepair() ? QStringLiteral("注意：结算中存在有多个客户的单据\n\n确认一起结算？")
                             : QStringLiteral("注意：结算中存在有多个供应商的单据\n\n确认一起结算？"));
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning)) return;
    std::unique_ptr<SettleAllDialog> d(createSettleAllDialog(ctx_, v_.kind, this, current_));
    d->exec();
}

void SettlementScreen::chase() {
    if (!chase_ || !chase_->isEnabled() || !hasBills()) return;
    const bool repair = v_.isRepair();
    // A repair bill is announced by its plate, other bills by the partner's name. The label is
    // only for display; the bill itself is identified by the id and the bill kind passed below.
    const QString label = repair ? QStringLiteral("设置车辆【%1】追款时间：").arg(bills_->currentText(QStringLiteral("cphm")))
                                 : QStringLiteral("设置客户【%1】追款时间：").arg(bills_->currentText(QStringLiteral("wldw")));
    TForm_yskjs_sj d(ctx_, repair ? kv::DunningRules::Bill::Repair : kv::DunningRules::Bill::Sales, bills_->currentId(), label, this);
    d.exec();
}

void SettlementScreen::openStatement() {
    // Every variant connects row activation to this method, so a double-click in a variant without
    // a statement ends here and does nothing.
    if (!v_.statement || !hasBills()) return;
    TForm_ysk_dz d(ctx_, this);
    // The number has to be set before exec(), since the statement loads itself on its first show.
    d.setBillNo(bills_->currentText(QStringLiteral("vm_dh")));
    d.exec();
}

void SettlementScreen::printList() {
    const int page = tabs_->currentIndex();
    // Button, log entry, grid and title all follow from the same page number, so the right tested
    // is the one for the list that gets printed.
    if (!(page == 0 ? print1_ : print2_)->isEnabled()) return;
    const SettlementRules r = rules();
    try {
        // The log row is written whether or not the print is completed.
        page == 0 ? r.log(QStringLiteral("打印")) : r.logHistory(QStringLiteral("打印"));
        auto rows = (page == 0 ? bills_ : history_)->allRows();
        kv::ui::printRows(this, v_.caption + QStringLiteral("－") + tabs_->tabText(page), *rows);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void SettlementScreen::exportList() {
    const int page = tabs_->currentIndex();
    if (!(page == 0 ? export1_ : export2_)->isEnabled()) return;
    const SettlementRules r = rules();
    try {
        // The log entry comes first: if it cannot be written, nothing is exported, and an export
        // that fails afterwards still leaves its entry.
        page == 0 ? r.log(QStringLiteral("导出")) : r.logHistory(QStringLiteral("导出"));
        auto rows = (page == 0 ? bills_ : history_)->allRows();
        kv::ui::ExportGridToExcel(this, *rows, tabs_->tabText(page));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

