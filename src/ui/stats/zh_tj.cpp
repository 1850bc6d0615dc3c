/*
 * Collects filters and up to four ticked sections, has CombinedReportRules build one report from
 * them, and shows it in a read-only grid that can be exported. A search reads the boxes into a
 * CombinedSearch, and showReport hands the result to CombinedReportModel, which owns it from then
 * on. The model reveals long reports in batches and derives colours and alignment from the row and
 * column. The export reads the model's whole report rather than the grid, and asks the model which
 * cells are amounts, so drawing rules and sheet must stay in step.
 */
#include "stats/zh_tj.h"

#include "db/error.h"
#include "excel/listtablesource.h"
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "masterdata/ljmc_search.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stats::CombinedReport;
using kv::stats::CombinedReportRules;
using kv::stats::CombinedSection;

namespace {

// The column widths every search sets: wide enough for a whole bill number and date in the
// screen font.
constexpr std::array<int, CombinedReport::kColumns> kWidths{10, 130, 80, 86, 110, 80, 100, 90, 90, 90};

}  // namespace

namespace kv::ui {

namespace {

// How many rows the model reveals at a time.
constexpr int kPage = 2000;

// Turns a section into its index in the report's heading array.
int section(CombinedSection s) { return int(s); }

}  // namespace

// Starts with the empty report, so the view has a valid report to read before the first search.
CombinedReportModel::CombinedReportModel(QObject* parent) : QAbstractTableModel(parent), report_(CombinedReportRules::empty()) {
    loaded_ = report_.rowCount();
}

// The report and the count of revealed rows change together inside the reset, so a view never
// pairs the old count with the new report. A report of 4500 rows starts with 2000 revealed.
void CombinedReportModel::setReport(CombinedReport report) {
    beginResetModel();
    report_ = std::move(report);
    loaded_ = std::min(report_.rowCount(), kPage);
    endResetModel();
}

// Gives the revealed rows, not the size of the report; code that needs every row must go through
// report().
int CombinedReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : loaded_; }

int CombinedReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CombinedReport::kColumns; }

bool CombinedReportModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && loaded_ < report_.rowCount(); }

// Reveals the next batch: with 4500 rows the count goes 2000, 4000, 4500, and after that
// canFetchMore is false. The count must change between beginInsertRows and endInsertRows, whose
// last index is inclusive.
void CombinedReportModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    const int more = std::min(kPage, report_.rowCount() - loaded_);
    if (more <= 0) return;
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
}

QVariant CombinedReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    if (role == Qt::DisplayRole) return report_.cell(row, col);
    // Row 0 and column 0 are the report's fixed edge: plain grey, with no drawing rules applied.
    if (row == 0 || col == 0) {
        if (role == Qt::BackgroundRole) return QColor(Qt::lightGray);
        return {};
    }
    const Look l = look(row, col);
    switch (role) {
    case Qt::TextAlignmentRole: return QVariant::fromValue(l.align | Qt::AlignVCenter);
    case Qt::ForegroundRole: return l.fore;
    case Qt::BackgroundRole: return l.back;
    default: return {};
    }
}

QVariant CombinedReportModel::headerData(int, Qt::Orientation, int role) const {
    if (role == Qt::DisplayRole) return QString();
    return {};
}

// An amount is whatever look() aligns to the right, so a change to an alignment there also changes
// which cells the export writes as numbers. The row is checked against the whole report, not the
// revealed rows, because the export asks about rows the grid may not have fetched yet.
bool CombinedReportModel::isAmount(int row, int column) const {
    return row > 0 && column > 0 && row < report_.rowCount() && column < CombinedReport::kColumns &&
           look(row, column).align.testFlag(Qt::AlignRight);
}

CombinedReportModel::Look CombinedReportModel::look(int row, int col) const {
    const kv::stats::CombinedSearch& s = report_.search;
    // The drawing rules, a later one over an earlier one.
    Look l;
    Qt::Alignment& align = l.align;
    QVariant& fore = l.fore;
    QVariant& back = l.back;
    // Columns 7 and up hold amounts unless a rule below says otherwise.
    if (col >= 7) align = Qt::AlignRight;
    const int receivable = report_.heading[size_t(section(CombinedSection::Receivable))];
    // With settlement chosen and the receivable heading at row 40, columns 5 and 6 align right
    // from row 41 to the end of the report. A negative heading index means there is no such row to
    // start from.
    if (s.settlement && receivable >= 0 && row > receivable && (col == 5 || col == 6)) align = Qt::AlignRight;
    // Must follow the two rules above: a heading row goes back to the left in every column, which
    // also keeps its cells from counting as amounts.
    if (report_.headingOf(row) >= 0) {
        back = QColor(Qt::yellow);
        fore = QColor(Qt::black);
        align = Qt::AlignLeft;
    }
    const int total = report_.totalOf(row);
    if (total >= 0 && col == 1) {
        fore = QColor(Qt::red);
        align = Qt::AlignLeft;
    }
    // The grand total is a block of eight rows, used only when s.all() holds: with grand at 120 it
    // covers rows 120 to 127, captions in column 1 and figures in column 2. This is the one place
    // where column 2 counts as an amount.
    if (s.all() && report_.grand >= 0 && row >= report_.grand && row <= report_.grand + 7) {
        if (col == 1) {
            fore = QColor(Qt::blue);
            align = Qt::AlignLeft;
        } else if (col == 2) {
            fore = QColor(Qt::red);
            align = Qt::AlignRight;
        }
    }
    // On a section's total row the red figures stand in different columns: 7 for purchases, 7 and
    // up for sales, 8 for both kinds of return, and 5 and up for the remaining sections. The other
    // cells keep what the earlier rules gave them.
    if (total >= 0) {
        bool amount = false;
        switch (CombinedSection(total)) {
        case CombinedSection::Purchase: amount = col == 7; break;
        case CombinedSection::Sales: amount = col >= 7; break;
        case CombinedSection::SalesReturn:
        case CombinedSection::StockInReturn: amount = col == 8; break;
        default: amount = col >= 5; break;
        }
        if (amount) {
            fore = QColor(Qt::red);
            align = Qt::AlignRight;
        }
    }
    return l;
}

}  // namespace kv::ui

TForm_zh_tj::TForm_zh_tj(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_zh_tj"));
    setWindowTitle(QStringLiteral("综合统计报表"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setClearButtonEnabled(true);
        return e;
    };
    ljdh_ = edit("ljdh");
    ljmc_ = edit("ljmc");
    wldw_ = edit("wldw");
    // Editable without inserting: a typed type can be searched for but does not join the list.
    fplx_ = new QComboBox(this);
    fplx_->setObjectName(QStringLiteral("fplx"));
    fplx_->setEditable(true);
    fplx_->setInsertPolicy(QComboBox::NoInsert);
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), this);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), this);
    kv::ui::makeModeButtons(this, exact_, fuzzy_);
    const auto tick = [this](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QString::fromLatin1(name));
        // All four sections start ticked, the same state clear() restores.
        c->setChecked(true);
        return c;
    };
    cg_ = tick("cg", "采购");
    xs_ = tick("xs", "销售");
    th_ = tick("th", "退货");
    js_ = tick("js", "结算");
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise QDialog could let Enter in a filter box press one of these buttons, while here
        // Enter is meant to move along the filters.
        b->setAutoDefault(false);
        return b;
    };
    search_ = button("Btn_search", "查询(Ins)");
    clear_ = button("Btn_clear", "取消(F4)");
    quit_ = button("tc", "退出(Esc)");
    export_ = button("dcexcel", "导出(F11)");
    connect(search_, &QPushButton::clicked, this, &TForm_zh_tj::search);
    connect(clear_, &QPushButton::clicked, this, &TForm_zh_tj::clear);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(export_, &QPushButton::clicked, this, &TForm_zh_tj::exportGrid);

    // Filter panel.
    auto* filters = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* grid = new QGridLayout(filters);
    const auto labelled = [filters](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), filters);
        l->setBuddy(buddy);
        return l;
    };
    auto* partBox = new QWidget(filters);
    auto* partRow = new QHBoxLayout(partBox);
    partRow->setContentsMargins(0, 0, 0, 0);
    partRow->setSpacing(2);
    partRow->addWidget(ljmc_, 1);
    auto* look = new QToolButton(partBox);
    look->setObjectName(QStringLiteral("SB_ljmc"));
    look->setText(QStringLiteral("…"));
    look->setToolTip(QStringLiteral("查找"));
    // A click on the lookup button leaves the focus in the box where it was.
    look->setFocusPolicy(Qt::NoFocus);
    partRow->addWidget(look);
    connect(look, &QToolButton::clicked, this,
            [this] { kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("zh_tj"), ljmc_->text().trimmed()); });
    grid->addWidget(labelled("零件编码", ljdh_), 0, 0);
    grid->addWidget(ljdh_, 0, 1);
    grid->addWidget(labelled("零件名称", ljmc_), 0, 2);
    grid->addWidget(partBox, 0, 3);
    grid->addWidget(labelled("单位名称", wldw_), 0, 4);
    grid->addWidget(wldw_, 0, 5);
    grid->addWidget(labelled("发票类型", fplx_), 1, 0);
    grid->addWidget(fplx_, 1, 1);
    grid->addWidget(labelled("统计日期", from_->edit()), 1, 2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(from_);
    dates->addWidget(labelled("到", to_->edit()));
    dates->addWidget(to_);
    dates->addStretch();
    grid->addLayout(dates, 1, 3, 1, 3);
    auto* modes = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{exact_, fuzzy_, cg_, xs_, th_, js_}) modes->addWidget(w);
    modes->addStretch();
    grid->addLayout(modes, 2, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    auto* commands = new QVBoxLayout;
    commands->addWidget(search_);
    commands->addWidget(clear_);
    commands->addWidget(quit_);
    commands->addStretch();

    // The report area: an empty white panel until the first search.
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel_grid"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFrameShadow(QFrame::Sunken);
    panel_->setAutoFillBackground(true);
    QPalette white = panel_->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel_->setPalette(white);
    model_ = new kv::ui::CombinedReportModel(this);
    grid_ = new QTableView(panel_);
    grid_->setObjectName(QStringLiteral("Grid_xs_tj"));
    grid_->setAccessibleName(QStringLiteral("综合统计报表"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The fixed row and column stay in place while the report scrolls: the grid's headers draw
    // them (grey, empty), and the report's own empty first row and column are not shown twice.
    grid_->horizontalHeader()->setFixedHeight(20);
    grid_->verticalHeader()->setFixedWidth(kWidths[0]);
    grid_->horizontalHeader()->setSectionsMovable(true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setWordWrap(false);
    // Hidden because the two headers stand in for them; the report itself keeps them, so model row
    // and column numbers still start with the fixed edge. showReport hides them again after each
    // reset.
    grid_->setRowHidden(0, true);
    grid_->setColumnHidden(0, true);
    grid_->hide();
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(grid_);

    auto* legend = new QHBoxLayout;
    legend->addWidget(export_);
    for (const char* t : {"采购→F5", "销售→F6", "退货→F7", "结算→F8", "全选→F10"}) legend->addWidget(new QLabel(QString::fromUtf8(t), this));
    legend->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(filters, 1);
    top->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panel_, 1);
    layout->addLayout(legend);

    // Enter along the filters to 查询; Left goes back.
    auto* nav = new kv::ui::FieldNavigator(this);
    // The dates, mode buttons and section ticks are left out of the Enter path.
    nav->setOrder({ljdh_, ljmc_, wldw_, fplx_, search_});

    auto* keys = new kv::ui::CommandKeys(this);

    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    key(QKeySequence(Qt::Key_Insert), [this] { search(); });
    key(QKeySequence(Qt::Key_F4), [this] { clear(); });
    key(QKeySequence(Qt::Key_F5), [this] { cg_->toggle(); });
    key(QKeySequence(Qt::Key_F6), [this] { xs_->toggle(); });
    key(QKeySequence(Qt::Key_F7), [this] { th_->toggle(); });
    key(QKeySequence(Qt::Key_F8), [this] { js_->toggle(); });
    key(QKeySequence(Qt::Key_F10), [this] { toggleAll(); });
    // The shortcut works apart from the button, so the right behind the button's enabled state has
    // to be checked here.
    key(QKeySequence(Qt::Key_F11), [this] {
        if (export_->isEnabled()) exportGrid();
    });
    resize(940, 640);
}

// The range runs from one month back to today by the session's clock. addMonths falls back to the
// last day of a shorter month: 31 May gives 30 April.
void TForm_zh_tj::resetDates() {
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
}

void TForm_zh_tj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing sets up the screen; showing it again keeps the filters and the
    // report.
    if (shown_) return;
    shown_ = true;
    export_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx309")));
    ljdh_->setFocus();
    resetDates();
    // If the invoice types cannot be read, the message appears and the screen stays usable, since
    // the type can still be typed.
    try {
        fplx_->clear();
        fplx_->addItems(CombinedReportRules(ctx_.session).invoiceTypes());
        // Filling an empty combo box selects its first entry, which would silently filter by that
        // type; -1 leaves none chosen.
        fplx_->setCurrentIndex(-1);
    } catch (const kv::Error& ex) {
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
}

// Dates that cannot be read end the search before anything is logged or changed.
void TForm_zh_tj::search() {
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    const CombinedReportRules rules(ctx_.session);
    kv::stats::CombinedSearch s;
    s.exact = exact_->isChecked();
    s.ljdh = ljdh_->text().trimmed();
    s.ljmc = ljmc_->text().trimmed();
    s.wldw = wldw_->text().trimmed();
    s.fplx = fplx_->currentText().trimmed();
    s.from = from_->value();
    s.to = to_->value();
    s.purchase = cg_->isChecked();
    s.sales = xs_->isChecked();
    s.returns = th_->isChecked();
    s.settlement = js_->isChecked();
    try {
        // Logged before the report is built, so a search with no section ticked, or one that fails
        // later, still has its log row. If the logging itself fails, no report is built.
        rules.logSearch();
        grid_->show();
        // From the first search on, the white placeholder look gives way to the dialog's own
        // palette.
        panel_->setFrameShadow(QFrame::Plain);
        panel_->setPalette(palette());
        if (!s.any()) {
            kv::ui::info(this, kv::ui::kCaption, CombinedReportRules::nothingChosenMessage());
            // Returns without touching the model, so a report from an earlier search stays in the
            // grid.
            return;
        }
        showReport(rules.build(s));
    } catch (const kv::Error& ex) {
        // A report that cannot be formed shows none (and exports none), never the one before.
        showReport(CombinedReportRules::empty());
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
}

// The model reset makes the headers set up their sections anew, so widths and hidden edges are
// applied after it. Widths the user has dragged are therefore lost with each new report.
void TForm_zh_tj::showReport(CombinedReport report) {
    model_->setReport(std::move(report));
    for (int c = 0; c < CombinedReport::kColumns; ++c) grid_->setColumnWidth(c, kWidths[size_t(c)]);
    grid_->setRowHidden(0, true);
    grid_->setColumnHidden(0, true);
}

// Resets the filters only: the report in the grid stays until the next search.
void TForm_zh_tj::clear() {
    ljdh_->clear();
    ljmc_->clear();
    wldw_->clear();
    fplx_->setCurrentIndex(-1);
    // search() reads the text of the box, not its index, so typed text has to go as well.
    fplx_->setEditText(QString());
    resetDates();
    fuzzy_->setChecked(true);
    ljdh_->setFocus();
    for (QCheckBox* c : {cg_, xs_, th_, js_}) c->setChecked(true);
}

// Unticks the sections only when all four are on; with, say, three ticked it turns the fourth on,
// and a second press clears them all.
void TForm_zh_tj::toggleAll() {
    const bool all = cg_->isChecked() && xs_->isChecked() && th_->isChecked() && js_->isChecked();
    for (QCheckBox* c : {cg_, xs_, th_, js_}) c->setChecked(!all);
}

// Takes the rows from the report itself, so those the grid has not fetched yet are exported too.
void TForm_zh_tj::exportGrid() {
    if (!export_->isEnabled()) return;
    // The sheet holds the grid cell by cell: the fixed row becomes the (empty) first row and the
    // fixed column the (empty) first column.
    const CombinedReport& r = model_->report();
    QList<kv::report::TableColumn> columns;
    for (int c = 0; c < CombinedReport::kColumns; ++c) columns.append({QString(), kWidths[size_t(c)]});
    QList<QStringList> rows, values;
    // Starts at 1 because the sheet's heading row, made of empty column titles, already stands for
    // report row 0. `rows` and `values` are filled in parallel and must keep the same shape: the
    // shown text and the full figure of the same cell.
    for (int i = 1; i < r.rowCount(); ++i) {
        QStringList cells, figures;
        for (int c = 0; c < CombinedReport::kColumns; ++c) {
            cells << r.cell(i, c);
            figures << r.value(i, c);
        }
        rows << cells;
        values << figures;
    }
    kv::report::ListTableSource source(columns, rows);
    // Each amount with every decimal it has, shown as the grid shows it.
    source.setValues(values);
    // Amounts go in as numbers: the cells the grid draws as amounts (sheet row i is report row i + 1).
    source.setNumberCells([this](qsizetype row, int column) { return model_->isAmount(int(row) + 1, column); });
    // An export that returns false leaves no log row.
    if (!kv::ui::ExportGridToExcel(this, source, QStringLiteral("综合统计报表"))) return;
    // The export is already done at this point, so a failure to log is reported but does not undo
    // it.
    try {
        CombinedReportRules(ctx_.session).logExport();
    } catch (const kv::Error& ex) {
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
}
