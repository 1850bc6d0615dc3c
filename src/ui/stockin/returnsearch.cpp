/*
 * Runs the search dialog for return bills and passes the chosen bill to the window that opened it.
 * The constructor builds the filters, buttons, grid and shortcuts from a Variant, whose function
 * pointers also supply the query, the filter and the log text. The first show sets a one-month
 * period and searches at once. Each search copies the boxes into a filter and runs it in the grid,
 * and its result decides whether a row may be chosen. The choice goes back through the opener's
 * own widgets, found by object name, so renaming those breaks the link.
 */
#include "stockin/returnsearch.h"

#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "masterdata/ljmc_search.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stockin/stockinreturn.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::stockin;

namespace {
// For the variant's captions, which hold Chinese text as UTF-8; its object names and tags go
// through fromLatin1() instead.
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// v_ is a reference and is read again on later clicks and searches, so the Variant must outlive
// the dialog.
ReturnSearchDialog::ReturnSearchDialog(kv::ui::AppContext& ctx, const Variant& variant, QWidget* parent)
    : QDialog(parent), ctx_(ctx), v_(variant) {
    setObjectName(QString::fromLatin1(v_.objectName));
    setWindowTitle(U(v_.title));

    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* g = new QGridLayout(filters);
    g->setHorizontalSpacing(6);
    auto edit = [filters](const QString& name) {
        auto* e = new QLineEdit(filters);
        e->setObjectName(name);
        return e;
    };
    vmDh_ = edit(QStringLiteral("vm_dh"));
    wldw_ = edit(QStringLiteral("wldw"));
    lxr_ = edit(QStringLiteral("lxr"));
    ljdh_ = edit(QStringLiteral("ljdh"));
    ljmc_ = edit(QStringLiteral("ljmc"));
    khdm_ = edit(QStringLiteral("khdm"));
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), filters);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), filters);
    // Moves the edit into a row widget with a "…" button beside it and returns both: the row goes
    // into the layout, the button is connected further down. NoFocus keeps the cursor in the edit
    // when the button is clicked.
    auto withButton = [filters](QLineEdit* e, const QString& name) {
        auto* b = new QToolButton(filters);
        b->setObjectName(name);
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        auto* row = new QWidget(filters);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        e->setParent(row);
        h->addWidget(e, 1);
        h->addWidget(b);
        return std::pair<QWidget*, QToolButton*>{row, b};
    };
    const auto [wldwRow, wldwButton] = withButton(wldw_, QStringLiteral("Btn_wldw"));
    const auto [lxrRow, lxrButton] = withButton(lxr_, QStringLiteral("Btn_lxr"));
    const auto [ljmcRow, ljmcButton] = withButton(ljmc_, QStringLiteral("Btn_ljmc"));
    // Each logical column takes two grid columns, label then box: col 2 gives 4 and 5. The buddy
    // is passed separately because the box may be a row or a date field around the real edit.
    auto place = [g, filters](int row, int col, const QString& caption, QWidget* box, QWidget* buddy) {
        auto* l = new QLabel(caption, filters);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, row, col * 2);
        g->addWidget(box, row, col * 2 + 1);
    };
    place(0, 0, QStringLiteral("单据编号"), vmDh_, vmDh_);
    place(0, 1, U(v_.partnerCaption), wldwRow, wldw_);
    place(0, 2, QStringLiteral("联系人"), lxrRow, lxr_);
    place(1, 0, QStringLiteral("零件编码"), ljdh_, ljdh_);
    place(1, 1, QStringLiteral("零件名称"), ljmcRow, ljmc_);
    place(1, 2, U(v_.codeCaption), khdm_, khdm_);
    place(2, 0, QStringLiteral("日 期 从"), from_, from_->edit());
    place(2, 1, QStringLiteral("日 期 至"), to_, to_->edit());
    kv::ui::makeModeButtons(filters, exact_, fuzzy_);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    g->addLayout(modes, 2, 5);
    // Only the box columns stretch; the label columns keep their natural width.
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a filter box would
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    search_ = button(QStringLiteral("xpBitBtn1"), QStringLiteral("查询(Ins)"));
    clear_ = button(QString::fromLatin1(v_.clearButton), QStringLiteral("取消(F4)"));
    choose_ = button(QStringLiteral("xpBitBtn2"), QStringLiteral("选择(F1)"));
    close_ = button(QString::fromLatin1(v_.closeButton), QStringLiteral("退出(Esc)"));
    // Stays disabled until a search finds rows; choose() relies on this state as well.
    choose_->setEnabled(false);
    connect(search_, &QPushButton::clicked, this, &ReturnSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this, &ReturnSearchDialog::clearFilter);
    connect(choose_, &QPushButton::clicked, this, &ReturnSearchDialog::choose);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(wldwButton, &QToolButton::clicked, this, [this] { partnerLookup(QString::fromLatin1(v_.partnerLookup)); });
    connect(lxrButton, &QToolButton::clicked, this, [this] { partnerLookup(QString::fromLatin1(v_.contactLookup)); });
    connect(ljmcButton, &QToolButton::clicked, this, &ReturnSearchDialog::partLookup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {search_, clear_, choose_, close_}) buttons->addWidget(b);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_cx"), U(v_.gridCaption), this);
    grid_->setFrozenColumns(1);
    grid_->sortExcept({QStringLiteral("sl_kts")});  // 可退数 has no sort button
    connect(grid_, &kv::ui::ListGrid::activated, this, &ReturnSearchDialog::choose);
    if (!v_.showCount) grid_->countLabel()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    nav_ = new kv::ui::FieldNavigator(this);
    // The dates and the mode buttons are not part of this order, which ends on the search button.
    nav_->setOrder({vmDh_, wldw_, lxr_, ljdh_, ljmc_, khdm_, search_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    // The shortcuts call the methods directly and so bypass a disabled button, which is why
    // choose() tests the button itself.
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_F4), [this] { clearFilter(); });
    key(QKeySequence(Qt::Key_F1), [this] { choose(); });
    key(QKeySequence(Qt::Key_Home), [this] { vmDh_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { khdm_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    resize(v_.size);
}

void ReturnSearchDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show sets the dates and searches; a later show keeps the filters and rows as
    // they were.
    if (shown_) return;
    shown_ = true;
    const QDate today = ctx_.session.clock().today();
    // addMonths() falls back to the last day of a shorter month: 31 March gives 28 or 29 February.
    // The dates must be set before search() reads them.
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
    search();
    // search() returns early on refused dates or a failed query without moving the focus, so an
    // empty grid is handled here too.
    if (grid_->rowCount() == 0) vmDh_->setFocus();
}

void ReturnSearchDialog::search() {
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    // Written before the query runs, so a search that then fails is logged as well. A failing log
    // row shows a message but does not stop the search.
    if (v_.logSearch) log(QStringLiteral("查询"), this);
    ReturnSearchFilter f;
    f.vm_dh = vmDh_->text();
    f.wldw = wldw_->text();
    f.lxr = lxr_->text();
    f.ljdh = ljdh_->text();
    f.ljmc = ljmc_->text();
    f.khdm = khdm_->text();
    f.exact = exact_->isChecked();
    f.from = from_->value();
    f.to = to_->value();
    try {
        // The variant builds a fresh query for each search, and it must be in the grid before
        // run() applies the filter.
        grid_->setQuery(v_.query(ctx_.session.conn()));
        grid_->run(v_.filter(f));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    const bool found = grid_->rowCount() > 0;
    choose_->setEnabled(found);
    if (found) grid_->view()->setFocus();
    else vmDh_->setFocus();
}

// Empties the boxes and restores the one-month period, but does not search: the grid keeps its
// rows and the exact or fuzzy mode stays as chosen.
void ReturnSearchDialog::clearFilter() {
    for (QLineEdit* e : {vmDh_, wldw_, lxr_, ljdh_, ljmc_, khdm_}) e->clear();
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
    vmDh_->setFocus();
}

void ReturnSearchDialog::choose() {
    if (!choose_->isEnabled() || grid_->currentRow() < 0) return;
    // The return window that opened the search, and no other.
    QWidget* opener = parentWidget();
    // findChildren() searches the whole object tree, which includes this dialog as a child of the
    // opener. window() tells the boxes apart, and it requires the opener to be a window itself.
    QLineEdit* bill = nullptr;
    if (opener)
        for (QLineEdit* e : opener->findChildren<QLineEdit*>(QStringLiteral("vm_dh")))
            if (e->window() == opener) {  // its own box, not this dialog's filter of the same name
                bill = e;
                break;
            }
    auto* load = opener ? opener->findChild<QPushButton*>(QStringLiteral("BitBtn_kd")) : nullptr;
    // If either widget is missing, the dialog stays open and nothing has been changed.
    if (!bill || !load) return;
    // The number must be in the box before the load button is clicked. accept() closes the dialog
    // first, so the opener does its loading with the search out of the way.
    bill->setText(grid_->currentText(QStringLiteral("vm_dh")));
    accept();
    load->click();
    // Comes after the load click because it acts on the bill just loaded.
    if (v_.reloadLines)
        if (auto* lines = opener->findChild<QPushButton*>(QStringLiteral("BitBtn_th"))) lines->click();
    // The opener is the parent for a possible error message, as this dialog is already closed.
    log(U(v_.chooseLog), opener);
}

// Catches kv::Error and shows it over `parent`, so a failed log row never undoes or interrupts the
// caller's work.
void ReturnSearchDialog::log(const QString& action, QWidget* parent) {
    try {
        kv::writeLog(ctx_.session, v_.logText(action));
    } catch (const kv::Error& err) {
        kv::ui::error(parent, kv::ui::kCaption, err.message());
    }
}

// form_bs carries the variant's tag to the look-up screen. Nothing is read back here once the
// modal screen has closed.
void ReturnSearchDialog::partnerLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QString::fromLatin1(v_.lookupTag));
    kv::ui::openModalScreen(ctx_, this, screen, args, U(v_.lookupCaption));
}

// Passes along the part name typed so far, without surrounding spaces.
void ReturnSearchDialog::partLookup() { kv::ui::openPartNameLookup(ctx_, this, QString::fromLatin1(v_.partTag), ljmc_->text().trimmed()); }
