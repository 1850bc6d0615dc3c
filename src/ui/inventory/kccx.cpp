/*
 * Searches the stock and lists the rows in one grid, either as a query window with money totals
 * and commands or as an edit window with a choice of what to edit. typedSearch reads the filter
 * boxes, search runs the result and keeps it in search_, and refreshing, repricing and printing
 * start from that kept search, not from what the boxes hold by then. The grid's query points at
 * totals_, so search and refresh mark it unknown before they fill it. Totals that fail go to the
 * note under the grid, rows that fail to a message box.
 */
#include "inventory/kccx.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "framework/forms.h"
#include "inventory/kc_dy_sel.h"
#include "inventory/kcgl_kccx_tj.h"
#include "masterdata/ljmc_search.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

StockListWindow::StockListWindow(kv::ui::AppContext& ctx, QWidget* parent, Variant variant)
    : QDialog(parent), ctx_(ctx), variant_(variant), rules_(ctx.session) {
    const bool query = variant == Variant::Query;
    setObjectName(query ? QStringLiteral("TForm_kccx") : QStringLiteral("TForm_kcxg"));
    setWindowTitle(query ? QStringLiteral("库存查询") : QStringLiteral("库存修改"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kh"), query ? QStringLiteral("库存") : QStringLiteral("库存修改"), this);
    grid_->setFrozenColumns(2);
    if (query) grid_->setFooterBackground(QColor(255, 255, 0));
    // The query variant alone hands out a pointer to totals_. It is a member because the query
    // keeps using that address after this call.
    grid_->setQuery(rules_.stockQuery(query ? &totals_ : nullptr));
    connect(grid_, &kv::ui::ListGrid::activated, this, &StockListWindow::editRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The filters have to be built before the commands: buildCommands links less_ to the search
    // button, and the loop at the end of the constructor needs ljdh_ and ljmc_.
    layout->addWidget(buildFilters());
    layout->addWidget(buildCommands());
    layout->addWidget(grid_, 1);
    totalsNote_ = form::totalsNote(this);
    layout->addWidget(totalsNote_);

    // openRecordDialog does not refresh the list itself; a click on this button, made from code
    // since it is hidden, does so with the kept search.
    auto* hidden = form::button(QStringLiteral("Btn_xg_sx"), QStringLiteral("修改刷新"), this);
    hidden->hide();
    connect(hidden, &QPushButton::clicked, this, &StockListWindow::refreshAfterEdit);

    auto key = [this](QKeySequence k, const std::function<void()>& f) {
        form::key(this, k, f);
    };
    key(QKeySequence(Qt::Key_PageUp), [this] { ljdh_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    // F5 to F9 choose an edit group in the edit variant, while F5, F6, F7 and F9 run commands in
    // the query variant. The two sets must stay apart, or one key would be bound twice in the same
    // window.
    if (!query) {
        const std::pair<int, EditGroup> choices[] = {{Qt::Key_F5, EditGroup::Origin}, {Qt::Key_F6, EditGroup::Model},
                                                     {Qt::Key_F7, EditGroup::Price},  {Qt::Key_F8, EditGroup::Location},
                                                     {Qt::Key_F9, EditGroup::All}};
        // The capture g = g makes a copy, because a structured binding cannot be captured by its
        // plain name before C++20.
        for (const auto& [k, g] : choices) key(QKeySequence(k), [this, g = g] { chooseGroup(g); });
    } else {
        key(QKeySequence(Qt::Key_F8), [] {});  // a key without a command
    }
    for (QLineEdit* e : {ljdh_, ljmc_}) {
        // A change of code or name searches at once, but a box emptied or holding blanks starts no
        // search, so the rows of the last one stay listed.
        connect(e, &QLineEdit::textChanged, this, [this](const QString& t) {
            if (!t.trimmed().isEmpty()) search();
        });
        e->installEventFilter(this);
    }
    resize(1260, 680);
}

QWidget* StockListWindow::buildFilters() {
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    ljdh_ = form::edit(QStringLiteral("ljdh"), box);
    ljmc_ = form::edit(QStringLiteral("ljmc"), box);
    kcfl_ = form::combo(QStringLiteral("kcfl"), true, box);
    cx_ = form::combo(QStringLiteral("cx"), true, box);
    cd_ = form::combo(QStringLiteral("cd"), true, box);
    kw_ = form::combo(QStringLiteral("kw"), true, box);
    pmzjf_ = form::edit(QStringLiteral("pmzjf"), box);
    more_ = form::digitsEdit(QStringLiteral("dysl"), box);
    less_ = form::digitsEdit(QStringLiteral("xysl"), box);
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), box);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), box);
    QToolButton* look = form::lookupButton(QStringLiteral("SpeedButton1"), box);
    connect(look, &QToolButton::clicked, this, [this] {
        kv::ui::openPartNameLookup(ctx_, this, variant_ == Variant::Query ? QStringLiteral("kcgl_kccx") : QStringLiteral("kcgl_kcxg"),
                                   ljmc_->text().trimmed());
    });
    form::place(g, 0, 0, QStringLiteral("零件编码"), ljdh_);
    form::place(g, 0, 1, QStringLiteral("零件名称"), ljmc_, look);
    form::place(g, 0, 2, QStringLiteral("货物分类"), kcfl_);
    form::place(g, 0, 3, QStringLiteral("车    型"), cx_);
    form::place(g, 1, 0, QStringLiteral("产    地"), cd_);
    form::place(g, 1, 1, QStringLiteral("货    位"), kw_);
    form::place(g, 1, 2, QStringLiteral("品牌商标"), pmzjf_);
    form::placePair(g, 1, 3, QStringLiteral("库存数量："), QStringLiteral("大于"), more_, QStringLiteral("小于"), less_);
    form::placePair(g, 2, 0, QStringLiteral("入库日期："), QStringLiteral("从"), from_, QStringLiteral("至"), to_, 2);
    kv::ui::makeModeButtons(box, exact_, fuzzy_);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    modes->addStretch(1);
    g->addLayout(modes, 2, 4, 1, 2);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    // groups_ is filled for the edit variant only; in the query variant it stays empty.
    if (variant_ == Variant::Edit) {
        auto* choice = new QGroupBox(QStringLiteral("选择修改项目"), box);
        auto* row = new QHBoxLayout(choice);
        const std::tuple<EditGroup, const char*, const char*> defs[] = {{EditGroup::Origin, "R_cd", "产地"},
                                                                         {EditGroup::Model, "R_cx", "车型"},
                                                                         {EditGroup::Price, "R_jg", "价格"},
                                                                         {EditGroup::Location, "R_kw", "货位"},
                                                                         {EditGroup::All, "R_qb", "全部"}};
        for (const auto& [group, name, text] : defs) {
            auto* r = new QRadioButton(QString::fromUtf8(text), choice);
            r->setObjectName(QString::fromLatin1(name));
            row->addWidget(r);
            groups_.insert(group, r);
        }
        auto* hint = new QLabel(QStringLiteral("产地→F5  车型→F6  价格→F7  货位→F8  全部→F9"), choice);
        hint->setObjectName(QStringLiteral("Panel_hint"));
        hint->setStyleSheet(QStringLiteral("QLabel { color: #0050a0; }"));
        row->addSpacing(12);
        row->addWidget(hint);
        row->addStretch(1);
        g->addWidget(choice, 3, 0, 1, 8);
    }

    auto* nav = new kv::ui::FieldNavigator(box);
    // This order differs from the layout: 品牌商标 comes before 货位 here, although it is placed after
    // it in the grid.
    QList<QWidget*> order{ljdh_, ljmc_, kcfl_, cx_, cd_, pmzjf_, kw_, more_, less_};
    nav->setOrder(order);
    return box;
}

// Makes a command button and files it in buttons_ under its object name, which is how editRow and
// applyRights find it again. A button given a right's code also goes into rights_, from which
// applyRights sets its state; one without a code is passed over by that loop.
QPushButton* StockListWindow::command(const QString& name, const QString& text, const QKeySequence& key, const QString& right,
                                      const std::function<void()>& run) {
    QPushButton* b = form::button(name, text, this);
    connect(b, &QPushButton::clicked, this, run);
    buttons_.insert(name, b);
    if (!right.isEmpty()) rights_.insert(b, right);
    if (!key.isEmpty()) {
        // The key goes through the button, so a command that is disabled for lack of its right, or
        // hidden, cannot be run from the keyboard either.
        form::key(this, key, [b] {
            if (b->isEnabled() && b->isVisible()) b->click();
        });
    }
    return b;
}

QWidget* StockListWindow::buildCommands() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* find = command(QStringLiteral("Btn_search"), QStringLiteral("查询(Ins)"), QKeySequence(Qt::Key_Insert), {}, [this] { search(); });
    QPushButton* clear = command(QStringLiteral("Btn_clear"), QStringLiteral("取消(F4)"), QKeySequence(Qt::Key_F4), {}, [this] { clearFilters(); });
    row->addWidget(find);
    row->addWidget(clear);
    if (variant_ == Variant::Query) {
        row->addWidget(command(QStringLiteral("Bitxg"), QStringLiteral("修改(F2)"), QKeySequence(Qt::Key_F2), QStringLiteral("qx52"),
                               [this] { editRow(); }));
        row->addWidget(command(QStringLiteral("sc"), QStringLiteral("删除(Del)"), QKeySequence(Qt::Key_Delete), QStringLiteral("qx53"),
                               [this] { deleteRow(); }));
        row->addWidget(command(QStringLiteral("dy"), QStringLiteral("打印(F9)"), QKeySequence(Qt::Key_F9), QStringLiteral("qx54"),
                               [this] { printList(); }));
        row->addWidget(command(QStringLiteral("dcexcel"), QStringLiteral("导出(F11)"), QKeySequence(Qt::Key_F11), QStringLiteral("qx55"),
                               [this] { exportList(); }));
        row->addWidget(command(QStringLiteral("qbtj"), QStringLiteral("查询调价(F3)"), QKeySequence(Qt::Key_F3), QStringLiteral("qx56"),
                               [this] { reprice(); }));
        // The rights editor names qx57 进货历史 and qx58 销售历史: the buttons follow it.
        row->addWidget(command(QStringLiteral("xsls"), QStringLiteral("销售历史(F5)"), QKeySequence(Qt::Key_F5), QStringLiteral("qx58"),
                               [this] { salesHistory(false); }));
        row->addWidget(command(QStringLiteral("jhls"), QStringLiteral("进货历史(F6)"), QKeySequence(Qt::Key_F6), QStringLiteral("qx57"),
                               [this] { stockInHistory(); }));
        row->addWidget(command(QStringLiteral("bjls"), QStringLiteral("报价历史(F7)"), QKeySequence(Qt::Key_F7), QStringLiteral("qx59"),
                               [this] { salesHistory(true); }));
    } else {
        // No right's code is given here: applyRights enables this button when at least one edit
        // group is allowed.
        row->addWidget(command(QStringLiteral("xg"), QStringLiteral("修改(F2)"), QKeySequence(Qt::Key_F2), {}, [this] { editRow(); }));
    }
    row->addStretch(1);
    // The empty key sequence binds nothing, since QDialog itself rejects on Esc.
    row->addWidget(command(QStringLiteral("tc"), QStringLiteral("退出(Esc)"), QKeySequence(), {}, [this] { reject(); }));
    // The navigator made in buildFilters ends at less_, because the search button did not exist
    // yet; this second one adds the last step.
    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({less_, find});  // Enter in 小于 runs 查询
    return bar;
}

bool StockListWindow::eventFilter(QObject* watched, QEvent* event) {
    // With no rows listed, Down stays an ordinary key of the box and the focus does not move.
    if ((watched == ljdh_ || watched == ljmc_) && form::isKey(event, Qt::Key_Down) && grid_->rowCount() > 0) {
        grid_->view()->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StockListWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The set-up below belongs to the first showing; a window shown again keeps its filters, its
    // list and the state of its buttons.
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    // Done before the lists are read and outside the try block, so the buttons have their proper
    // state even when a read below fails.
    applyRights();
    const QDate today = ctx_.session.clock().today();
    // The range starts one month back. QDate::addMonths falls back to the last day of a shorter
    // month, so 31 May gives 30 April.
    from_->set(today.addMonths(-1), false);
    to_->set(today, false);
    try {
        // The four lists are read before the loop body first runs, so if one read fails no box has
        // been changed yet.
        for (auto [c, items] : {std::pair{kcfl_, rules_.goodsClasses()}, std::pair{cx_, rules_.vehicleModels()},
                                std::pair{cd_, rules_.origins()}, std::pair{kw_, rules_.locations()}}) {
            c->clear();
            c->addItems(items);
            // Adding items to an empty combo box makes the first one current. Without this line
            // that item would act as a filter in the first search.
            c->setEditText(QString());
        }
        // Nothing is listed before the first search; the money footers read "￥0.00".
        search_ = StockSearch::nothing();
        // known is not cleared here as it is in search: for an empty list the zeros are true
        // figures and may be shown.
        totals_ = StockTotals();
        grid_->setQuery(rules_.stockQuery(variant_ == Variant::Query ? &totals_ : nullptr));
        grid_->run(stockFilter(search_), 0);  // the empty list needs no count
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    ljdh_->setFocus();
}

// In the edit variant rights_ is empty and the edit groups decide. With qx63 alone allowed, for
// example, 价格 and 修改 are enabled and the other four choices are disabled.
void StockListWindow::applyRights() {
    for (auto it = rights_.cbegin(); it != rights_.cend(); ++it) it.key()->setEnabled(kv::hasRight(ctx_.session, it.value()));
    if (variant_ == Variant::Edit) {
        const std::pair<EditGroup, const char*> codes[] = {{EditGroup::Origin, "qx61"}, {EditGroup::Model, "qx62"},
                                                           {EditGroup::Price, "qx63"},  {EditGroup::Location, "qx64"},
                                                           {EditGroup::All, "qx65"}};
        bool any = false;
        for (const auto& [g, code] : codes) {
            const bool allowed = kv::hasRight(ctx_.session, QString::fromLatin1(code));
            groups_.value(g)->setEnabled(allowed);
            any = any || allowed;
        }
        buttons_.value(QStringLiteral("xg"))->setEnabled(any);
    }
}

// Takes the boxes as they stand, without trimming or checking. The quantity limits stay texts
// here; making conditions of them is left to stockFilter.
StockSearch StockListWindow::typedSearch() const {
    StockSearch s;
    s.exact = exact_->isChecked();
    s.ljdh = ljdh_->text();
    s.ljmc = ljmc_->text();
    s.kcfl = kcfl_->currentText();
    s.cx = cx_->currentText();
    s.cd = cd_->currentText();
    s.kw = kw_->currentText();
    s.pmzjf = pmzjf_->text();
    s.more = more_->text();
    s.less = less_->text();
    s.from = from_->value();
    s.to = to_->value();
    return s;
}

// Turns a failed sum into totals marked unknown, with the reason in failure, so that a failure of
// the totals does not stop the listing. On success failure is not touched, so callers start with
// an empty text. A caller that already has the row count passes it in rows; without it the totals
// bring their own.
StockTotals StockListWindow::totalsOf(const kv::Filter& f, std::optional<qint64> rows, QString& failure) const {
    try {
        return rules_.totals(f, rows);
    } catch (const kv::Error& err) {
        failure = err.message();
        StockTotals unknown;
        unknown.known = false;
        return unknown;
    }
}

void StockListWindow::search() {
    // When the typed dates are not taken, nothing has changed yet: the list, the totals and
    // search_ stay as they were.
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    const StockSearch s = typedSearch();
    // The rows are listed even when their totals cannot be formed (a stored figure that is no
    // number): the footers then show no figures rather than those of the search before, and the
    // note under the grid says why (a search runs at every keystroke in the code and name boxes).
    QString unformed, failure;
    try {
        const kv::Filter f = stockFilter(s);
        if (variant_ == Variant::Query) rules_.log(QStringLiteral("查询"));
        // The rows first, the money totals after them; no figures meanwhile. A long list is
        // counted by the statement that sums its money: one pass over its rows.
        totals_ = StockTotals();
        totals_.known = false;
        grid_->setQuery(rules_.stockQuery(variant_ == Variant::Query ? &totals_ : nullptr));
        bool totalled = false;
        if (variant_ == Variant::Query)
            grid_->runCounted(f, [&]() -> std::optional<qint64> {
                // totalled records that the grid asked for its count this way, so that showTotals
                // does not sum the same rows again. Unknown totals give no count, because their
                // rows field was not filled from the stock.
                totals_ = totalsOf(f, std::nullopt, unformed);
                totalled = true;
                return totals_.known ? std::optional<qint64>(totals_.rows) : std::nullopt;
            });
        else
            grid_->run(f);
        // Kept after the run has gone through. If the run throws, search_ still holds the search
        // before it, and the later commands go on from that one.
        search_ = s;
        showTotals(f, unformed, totalled);
    } catch (const kv::Error& err) {
        failure = err.message();
    }
    // Called with an empty text as well, which hides the note of an earlier search. The message
    // box comes after it, so the note is already up to date while the box is open.
    showTotalsNote(unformed);
    if (!failure.isEmpty()) kv::ui::error(this, kv::ui::kCaption, failure);
}

void StockListWindow::showTotalsNote(const QString& text) {
    totalsNote_->setText(text);
    totalsNote_->setVisible(!text.isEmpty());
}

// Lists the kept search again after the stock has changed. Filter boxes altered since then are
// ignored, and the sort column, its direction and the position in the list are carried over.
void StockListWindow::refreshAfterEdit() {
    QString unformed, failure;
    try {
        const kv::Filter f = stockFilter(search_);
        kv::ListQuery* old = grid_->query();
        // Read from the old query before setQuery puts the new one in its place; -1 is used as the
        // sort column when there was no query.
        const int sortColumn = old ? old->sortColumn() : -1;
        const bool descending = old && old->sortDescending();
        totals_ = StockTotals();
        totals_.known = false;
        auto q = rules_.stockQuery(variant_ == Variant::Query ? &totals_ : nullptr);
        q->setFilter(f);
        q->setSort(sortColumn, descending);  // the list as the user last sorted it
        grid_->setQuery(std::move(q));
        // The totals count the rows in the same pass.
        std::optional<qint64> rows;
        // The sums come first here, and their count of rows is handed to the grid. When they
        // cannot be formed, rows stays empty and the grid gets no count.
        if (variant_ == Variant::Query) {
            totals_ = totalsOf(f, std::nullopt, unformed);
            if (totals_.known) rows = totals_.rows;
        }
        grid_->refreshKeepPosition(rows);
        showTotals(f, unformed, variant_ == Variant::Query);
    } catch (const kv::Error& err) {
        failure = err.message();
    }
    showTotalsNote(unformed);
    if (!failure.isEmpty()) kv::ui::error(this, kv::ui::kCaption, failure);
}

// known says that the sum has been tried, not that it succeeded; totals_.known tells that. So a
// sum that failed in the caller is not run a second time. Not yet tried, a list of 0 rows takes
// default totals without a statement, while one of 12 rows is painted first and then summed with
// 12 passed as its count.
void StockListWindow::showTotals(const kv::Filter& f, QString& failure, bool known) {
    if (variant_ != Variant::Query) return;
    const qint64 rows = grid_->rowCount();
    if (!known && rows == 0) totals_ = StockTotals();
    if (!known && rows > 0) {
        // The listed rows are on screen while the values of a long list are summed.
        grid_->paintNow();
        totals_ = totalsOf(f, rows, failure);
    }
    // Totals that cannot be formed (a stored figure that is no number) leave the captions alone,
    // and the count of rows, which needs no figure.
    if (!totals_.known) {
        // A fresh object with just rows filled in, so no money figure can slip through. front()
        // relies on totalsFooters giving 品种总数 as its first pair.
        StockTotals counted;
        counted.rows = rows;
        const auto count = StockQueryRules::totalsFooters(counted).front();  // 品种总数
        grid_->setFooterText(count.first, count.second);
        return;
    }
    // The pairs name their grid column, so the footers do not depend on the order of the columns.
    for (const auto& [column, text] : StockQueryRules::totalsFooters(totals_)) grid_->setFooterText(column, text);
}

// Resets the boxes alone. The list and search_ stay, so printing and refreshing still work on the
// last search.
void StockListWindow::clearFilters() {
    for (QLineEdit* e : {ljdh_, ljmc_, pmzjf_, more_, less_}) {
        // The blocker lasts for one pass of the loop, so the box sends its signals again as soon
        // as it has been cleared.
        const QSignalBlocker b(e);  // emptying the code or name runs no search
        e->clear();
    }
    for (QComboBox* c : {kcfl_, cx_, cd_, kw_}) c->setEditText(QString());
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, false);
    fuzzy_->setChecked(true);
    ljdh_->setFocus();
}

// Rows can be listed without a current one, so both tests are needed before a command reads the
// current row.
bool StockListWindow::hasRow() const { return grid_->rowCount() > 0 && grid_->currentRow() >= 0; }

// The radio buttons share one parent and exclude each other, so at most one is checked. None is
// checked when they are made, and until one is chosen the result is empty.
QString StockListWindow::editMode() const {
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
        if (it.value()->isChecked()) return modeOf(it.key());
    return {};
}

// A group disabled by applyRights cannot be chosen by its key either, and a group without a button
// is ignored.
void StockListWindow::chooseGroup(EditGroup g) {
    QRadioButton* r = groups_.value(g);
    if (r && r->isEnabled()) r->setChecked(true);
}

// The grid's activated signal comes here without passing through the button, so the button's state
// is tested again; otherwise activating a row would get round the right.
void StockListWindow::editRow() {
    QPushButton* edit = buttons_.value(variant_ == Variant::Query ? QStringLiteral("Bitxg") : QStringLiteral("xg"));
    if (!edit || !edit->isEnabled() || !hasRow()) return;
    openRecordDialog();
}

void StockListWindow::openRecordDialog() {
    kv::ui::ScreenArgs args;
    args.caption = QStringLiteral("库存查询【修改】");
    // These names serve both as grid columns and as argument names, so a column renamed in the
    // query has to be renamed here too.
    for (const char* f : {"ljdh", "ljmc", "cx", "kcfl", "cd", "dw", "pmzjf", "kcsl", "ckjj", "lsjg", "pfjg", "tbjg", "kw", "kcsx", "kcxx", "bz"})
        args.texts.insert(QString::fromLatin1(f), grid_->currentText(QString::fromLatin1(f)));
    args.texts.insert(QStringLiteral("id"), QString::number(grid_->currentId()));
    if (variant_ == Variant::Query) {
        args.texts.insert(QStringLiteral("bs"), QStringLiteral("kc_xg"));
        kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkd_xg"), args, QStringLiteral("库存查询【修改】"));
    } else {
        // The chosen edit group travels in bs, where the query variant sends the fixed text kc_xg.
        // With no group chosen the text is empty.
        args.texts.insert(QStringLiteral("bs"), editMode());
        kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkd_xgN"), args, QStringLiteral("库存查询【修改】"));
    }
}

void StockListWindow::deleteRow() {
    if (!hasRow()) return;
    // Taken before the question is asked, so the answer applies to the row that was current at
    // that moment.
    const qint64 id = grid_->currentId();
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("数据删除后不能恢复，请谨慎！！！\n\n确认删除该记录吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    try {
        rules_.deleteRow(id);
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // Runs after a failed deletion too, so that the list shows the rows as they are stored now.
    refreshAfterEdit();
}

void StockListWindow::reprice() {
    // The callback gets its own copy, independent of later changes to search_.
    const StockSearch current = search_;
    const bool opened = kv::ui::openModalScreen(ctx_, this, QStringLiteral("Tkcgl_kccx_tj_Form"), {}, QStringLiteral("库存查询调价"),
                                                [current](QWidget* w) {
                                                    if (auto* d = qobject_cast<Tkcgl_kccx_tj_Form*>(w)) d->setSelection(current);
                                                });
    // Unlike refreshAfterEdit, this reads the filter boxes again, so filters changed since the
    // last search take effect now.
    if (opened) search();
}

void StockListWindow::printList() {
    if (!hasRow()) return;
    const StockSearch current = search_;
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_kc_dy_sel"), {}, QStringLiteral("库存打印选项"), [this, current](QWidget* w) {
        // The kept search has no separate ticks for its dates: a valid date is passed as ticked,
        // an invalid one as not ticked.
        if (auto* d = qobject_cast<TForm_kc_dy_sel*>(w)) d->setSelection(current, current.from, current.from.isValid(), current.to, current.to.isValid());
    });
    grid_->view()->setFocus();
}

void StockListWindow::exportList() {
    try {
        auto rows = grid_->allRows();
        kv::ui::ExportGridToExcel(this, *rows, windowTitle());
        // Logged after the export call, so an export that throws leaves no entry.
        rules_.log(QStringLiteral("导出"));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

// Passes the code and name of the current row to the stock-in history; without a current row
// nothing opens.
void StockListWindow::stockInHistory() {
    if (!hasRow()) return;
    kv::ui::ScreenArgs args;
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), QStringLiteral("RK")},
                  {QStringLiteral("His_jh"), QStringLiteral("1")},
                  {QStringLiteral("ljdh"), grid_->currentText(QStringLiteral("ljdh"))},
                  {QStringLiteral("ljmc"), grid_->currentText(QStringLiteral("ljmc"))}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkgl_lscx"), args, QStringLiteral("进货历史"));
}

// One screen serves both histories: vm_dh_bs is BJ for quotations and XS for sales.
void StockListWindow::salesHistory(bool quotations) {
    if (!hasRow()) return;
    kv::ui::ScreenArgs args;
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), quotations ? QStringLiteral("BJ") : QStringLiteral("XS")},
                  {QStringLiteral("His_xs"), QStringLiteral("1")},
                  {QStringLiteral("ljdh"), grid_->currentText(QStringLiteral("ljdh"))},
                  {QStringLiteral("ljmc"), grid_->currentText(QStringLiteral("ljmc"))}};
    // The three page captions are sent for quotations only; a sales history is opened without
    // them.
    if (quotations) {
        args.texts.insert(QStringLiteral("TabSheet1"), QStringLiteral("报价单号"));
        args.texts.insert(QStringLiteral("TabSheet2"), QStringLiteral("报价配件"));
        args.texts.insert(QStringLiteral("TabSheet3"), QStringLiteral("报价对帐"));
    }
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_lscx"), args, quotations ? QStringLiteral("报价历史") : QStringLiteral("销售历史"));
}
