/*
 * Lists receivables and payables side by side with one balance, all narrowed by a shared set of
 * filters. The constructor lays out the panel and gives both grids their queries without running
 * them; the first showing sets the dates, fills the drop-downs and starts a search. From then on
 * search() reads the widgets into one LedgerSearch through filters() and uses it for both lists
 * and the total, so the three describe the same selection.
 */
#include "finance/cwgl_wlz.h"

#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAbstractSpinBox>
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
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

TForm_cwgl_wlz::TForm_cwgl_wlz(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_cwgl_wlz"));
    setWindowTitle(QStringLiteral("往来帐"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // --- the filter panel ---
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    partner_ = new QLineEdit(box);
    partner_->setObjectName(QStringLiteral("wldw"));
    partner_->setClearButtonEnabled(true);
    partner_->setPlaceholderText(QStringLiteral("名称/简码"));
    const auto combo = [box](const char* name, bool editable) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        // Text typed into an editable box serves as a filter only; NoInsert keeps Enter from
        // adding it to the choices.
        if (editable) c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    method_ = combo("vm_fkfs", true);
    invoice_ = combo("vm_fplx", true);
    settled_ = combo("vm_sfjq", false);
    // The blank first entry is the one selected at the start, so the first search passes neither 是
    // nor 否.
    settled_->addItems({QString(), QStringLiteral("是"), QStringLiteral("否")});
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), box);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), box);
    from_->setMaximumWidth(160);
    to_->setMaximumWidth(160);
    // Sets exact_ and fuzzy_, so it has to run before they are placed in the grid below.
    kv::ui::makeModeButtons(box, exact_, fuzzy_);
    search_ = new QPushButton(QStringLiteral("查询(Ins)"), box);
    search_->setObjectName(QStringLiteral("Btn_search"));
    search_->setAutoDefault(false);
    clear_ = new QPushButton(QStringLiteral("取消(F4)"), box);
    clear_->setObjectName(QStringLiteral("Btn_close"));
    clear_->setAutoDefault(false);
    connect(search_, &QPushButton::clicked, this, &TForm_cwgl_wlz::search);
    connect(clear_, &QPushButton::clicked, this, &TForm_cwgl_wlz::clear);

    auto* grid = new QGridLayout(box);
    // Each call takes two grid columns, the label in col and its field in col + 1. The last pair
    // starts at 4 and ends at 5, which is why the mode and command buttons go in column 6.
    const auto labelled = [box, grid](const QString& text, QWidget* w, int row, int col) {
        auto* l = new QLabel(text, box);
        l->setBuddy(w);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1);
    };
    labelled(QStringLiteral("单位名称"), partner_, 0, 0);
    labelled(QStringLiteral("付款方式"), method_, 0, 2);
    labelled(QStringLiteral("发票类型"), invoice_, 0, 4);
    labelled(QStringLiteral("日 期 从"), from_, 1, 0);
    labelled(QStringLiteral("至"), to_, 1, 2);
    labelled(QStringLiteral("是否结清"), settled_, 1, 4);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    grid->addLayout(modes, 0, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(clear_);
    grid->addLayout(buttons, 1, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    // Column 7 holds no widget; it takes up spare width so that the buttons do not stretch.
    grid->setColumnStretch(7, 1);

    // --- the two sides and the balance ---
    const kv::finance::LedgerRules r(ctx_.session);
    receivables_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_ys"), QStringLiteral("应收款"), this);
    receivables_->setFooterBackground(QColor(255, 255, 0));
    receivables_->setQuery(r.receivablesQuery());
    payables_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_yf"), QStringLiteral("应付款"), this);
    payables_->setFrozenColumns(2);
    payables_->setFooterBackground(QColor(255, 255, 0));  // yellow like the receivables footer
    payables_->setQuery(r.payablesQuery());
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(receivables_);
    split->addWidget(payables_);

    auto* caption = new QLabel(QStringLiteral("（应收应付平衡后）实际应收余额："), this);
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Starts at zero and keeps that until a search succeeds.
    balance_ = new QLabel(kv::fmt::yuan(kv::Money()), this);
    balance_->setObjectName(QStringLiteral("L_hj"));
    balance_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    quit->setObjectName(QStringLiteral("Btn_tc"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(caption);
    foot->addWidget(balance_);
    foot->addSpacing(20);
    foot->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(split, 1);
    layout->addLayout(foot);

    // --- keys ---
    auto* keys = new kv::ui::CommandKeys(this);
    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    // The keys press the buttons instead of calling the methods, so a key does nothing while its
    // button is disabled.
    key(QKeySequence(Qt::Key_Insert), [this] { search_->click(); });
    key(QKeySequence(Qt::Key_F4), [this] { clear_->click(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { receivables_->view()->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { payables_->view()->setFocus(); });
    auto* nav = new kv::ui::FieldNavigator(this);
    // The keyboard path goes from the partner through method and invoice type to the search
    // button; the dates and the settled box are not on it.
    nav->setOrder({partner_, method_, invoice_, search_});
    resize(1200, 680);
}

void TForm_cwgl_wlz::resetDates() {
    const QDate today = ctx_.session.clock().today();
    // addMonths() falls back to the last day of a shorter month: from 31 May the range starts on
    // 28 February, or 29 in a leap year. Today comes from the session clock, not directly from the
    // computer's.
    from_->set(today.addMonths(-3), true);
    to_->set(today, true);
}

void TForm_cwgl_wlz::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Later showings keep the filters and results as they were left.
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    resetDates();
    try {
        const kv::finance::LedgerRules r(ctx_.session);
        method_->clear();
        method_->addItems(r.paymentMethods());
        // Adding items to an empty combo box selects the first one. Without this reset and the
        // blank text, the opening search would be limited to the first payment method; the invoice
        // types need the same.
        method_->setCurrentIndex(-1);
        method_->setEditText(QString());
        invoice_->clear();
        invoice_->addItems(r.invoiceTypes());
        invoice_->setCurrentIndex(-1);
        invoice_->setEditText(QString());
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    // Must follow resetDates() and the filling of the boxes, since it reads them. It also runs
    // when the choices could not be loaded, because the filters can still be typed.
    search();
}

kv::finance::LedgerSearch TForm_cwgl_wlz::filters() const {
    kv::finance::LedgerSearch s;
    s.exact = exact_->isChecked();
    // Trimmed so that stray blanks around typed text do not become part of the filter; the settled
    // box offers fixed choices and needs none of this.
    s.partner = partner_->text().trimmed();
    s.method = method_->currentText().trimmed();
    s.invoiceType = invoice_->currentText().trimmed();
    s.from = from_->value();
    s.to = to_->value();
    s.settled = settled_->currentText();
    return s;
}

void TForm_cwgl_wlz::search() {
    // If a typed date is not accepted, nothing is run and the previous results stay on screen.
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    const kv::finance::LedgerRules r(ctx_.session);
    const kv::finance::LedgerSearch s = filters();
    try {
        // Logged inside the try block and ahead of the queries: if logging throws, neither list is
        // run.
        r.logSearch();
        payables_->run(r.payablesFilter(s));
        receivables_->run(r.receivablesFilter(s));
        // Set last, so the balance changes only after both lists have run with the same filters.
        balance_->setText(kv::fmt::yuan(r.totals(s).balance()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    receivables_->view()->setFocus();
}

// Starts no search: both lists and the balance keep showing the last result until the next one.
void TForm_cwgl_wlz::clear() {
    partner_->clear();
    for (QComboBox* c : {method_, invoice_}) {
        // An editable box keeps its text apart from its selection, so both the index and the text
        // are reset.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    resetDates();
    fuzzy_->setChecked(true);
    partner_->setFocus();
}
