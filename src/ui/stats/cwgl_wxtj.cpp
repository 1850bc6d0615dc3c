/*
 * Builds a dialog that searches repair orders and another that shows one order's lines. The filter
 * boxes come from one table and are kept by object name, so reading, filling and clearing them go
 * through the same map. A search copies the boxes into a record, lets the rules class turn it into
 * a filter, and uses that filter for both the grid and the amounts below it. Rights are applied on
 * first show as the enabled state of buttons, which deleting, printing and exporting check again.
 * The detail dialog needs its order number before it is shown.
 */
#include "stats/cwgl_wxtj.h"

#include "framework/billwindow.h"
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screenfit.h"
#include "layouts/repair/repairprints.h"
#include "framework/preview.h"
#include "shell/rights.h"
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
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stats::RepairStatsRules;

namespace {

// Plain and Picker become line edits, the rest editable combo boxes. The combo kinds are also
// stored as integers in the "listKind" property, by which fillLists() finds the choices of a box.
enum Kind { Plain, Picker, Clerk, RepairClass, Method, Invoice, Model };

struct FieldDef {
    const char* name;
    const char* label;
    Kind kind;
    // Screen opened by the look-up button; set for Picker rows and null for the others.
    const char* picker;
};

// In Enter order (vm_sfjq stands between vm_fplx and cx).
const FieldDef kFields[] = {
    {"cphm", "车牌号码：", Picker, "TForm_wxgl_wxd_cphm"}, {"khmc", "公司名称：", Picker, "TForm_wxgl_wxd_khmc"},
    {"lxr", "联系人：", Picker, "TForm_wxgl_wxd_lxr"},      {"jcry", "接车人：", Clerk, nullptr},
    {"vm_dh", "维修单号：", Plain, nullptr},                {"wxfl", "维修分类：", RepairClass, nullptr},
    {"vm_fkfs", "付款方式：", Method, nullptr},             {"vm_fplx", "发票类型：", Invoice, nullptr},
    {"cx", "车    型：", Model, nullptr},                   {"khdm", "保 单 号：", Plain, nullptr},
};

}  // namespace

// The order of construction matters: settled_ must exist before the field loop, which slots it in
// after vm_fplx, and query_ before the Enter order is closed with it. No data is read here beyond
// setting the grid's query; the first search waits for showEvent().
TForm_cwgl_wxtj::TForm_cwgl_wxtj(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_cwgl_wxtj"));
    setWindowTitle(QStringLiteral("维修单统计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    query_ = makeButton("BitBtn1", QStringLiteral("查询(Ins)"));
    delete_ = makeButton("BitBtn2", QStringLiteral("删除(F3)"));
    cancel_ = makeButton("BitBtn3", QStringLiteral("取消(F4)"));
    print_ = makeButton("BitBtn5", QStringLiteral("打印(F9)"));
    export_ = makeButton("BitBtn4", QStringLiteral("导出(F11)"));
    auto* quit = makeButton("BitBtn6", QStringLiteral("退出(Esc)"));
    connect(query_, &QPushButton::clicked, this, &TForm_cwgl_wxtj::query);
    connect(delete_, &QPushButton::clicked, this, &TForm_cwgl_wxtj::removeOrder);
    connect(cancel_, &QPushButton::clicked, this, &TForm_cwgl_wxtj::cancel);
    connect(print_, &QPushButton::clicked, this, &TForm_cwgl_wxtj::printList);
    connect(export_, &QPushButton::clicked, this, &TForm_cwgl_wxtj::exportList);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    // The filters: four label/field pairs a row.
    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    int cell = 0;
    // Puts the next label and field into the grid, four pairs a row with two columns to a pair.
    // Cell 5, for example, gives row 1 and columns 2 and 3. The label's buddy is the editor
    // itself, while the widget laid out may be a holder around it.
    const auto place = [g, &cell, box](const QString& label, QWidget* editor, QWidget* row) {
        auto* l = new QLabel(label, box);
        l->setBuddy(editor);
        const int r = cell / 4, c = (cell % 4) * 2;
        g->addWidget(l, r, c, Qt::AlignRight);
        g->addWidget(row, r, c + 1);
        ++cell;
    };
    // Kept out of fields_, so fillLists() does not replace its fixed choices; query() and cancel()
    // therefore have to handle it by themselves.
    settled_ = new QComboBox(box);
    settled_->setObjectName(QStringLiteral("vm_sfjq"));
    settled_->addItems({QString(), QStringLiteral("是"), QStringLiteral("否")});
    // Adding items to an empty combo box selects the first one, so the selection is taken back to
    // none.
    settled_->setCurrentIndex(-1);
    for (const FieldDef& def : kFields) {
        // editor is the widget that takes the text and the focus; row is what goes into the
        // layout. They differ for Picker fields alone.
        QWidget* editor = nullptr;
        QWidget* row = nullptr;
        if (def.kind == Plain || def.kind == Picker) {
            auto* e = new QLineEdit(box);
            e->setClearButtonEnabled(true);
            editor = row = e;
            if (def.kind == Picker) {
                e->setPlaceholderText(QStringLiteral("名称/简码"));
                auto* holder = new QWidget(box);
                auto* h = new QHBoxLayout(holder);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(2);
                h->addWidget(e, 1);
                auto* look = new QToolButton(holder);
                look->setObjectName(QStringLiteral("SB_") + QString::fromLatin1(def.name));
                look->setText(QStringLiteral("…"));
                look->setToolTip(QStringLiteral("查找"));
                // Clicking the look-up button leaves the keyboard focus where it was.
                look->setFocusPolicy(Qt::NoFocus);
                h->addWidget(look);
                row = holder;
                // Copied to a QString for the lambda, which runs long after this loop has ended.
                const QString screen = QString::fromLatin1(def.picker);
                connect(look, &QToolButton::clicked, this, [this, screen] {
                    kv::ui::ScreenArgs args;
                    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("wxd_tj"));
                    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("车辆档案查询"));
                });
            }
        } else {
            auto* c = new QComboBox(box);
            c->setEditable(true);
            // Typed text that is not in the list still serves as a filter, but is not added to the
            // choices.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setProperty("listKind", int(def.kind));
            editor = row = c;
        }
        editor->setObjectName(QString::fromLatin1(def.name));
        editor->setMinimumWidth(110);
        // The object name is the key by which text(), query() and the Home and End keys find the
        // box, so renaming a row of kFields means changing those too.
        fields_.insert(editor->objectName(), editor);
        chain_ << editor;
        place(QString::fromUtf8(def.label), editor, row);
        // Keeps the settled box directly after the invoice type both on screen and in the Enter
        // order, although it is no row of kFields.
        if (QString::fromLatin1(def.name) == QStringLiteral("vm_fplx")) {
            chain_ << settled_;
            place(QStringLiteral("是否结清："), settled_, settled_);
        }
    }
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), box);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), box);
    place(QStringLiteral("开单日期从："), from_->edit(), from_);
    place(QStringLiteral("日期至："), to_->edit(), to_);
    kv::ui::makeModeButtons(box, exact_, fuzzy_);
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    modes->addStretch();
    // One row below the last filter row, across all eight columns. Ten table fields, the settled
    // box and two dates make 13 cells, the last in row 3 (12 / 4), and 13 / 4 + 1 gives row 4.
    g->addLayout(modes, cell / 4 + 1, 0, 1, 8);
    auto* nav = new kv::ui::FieldNavigator(box);
    QList<QWidget*> order = chain_;
    // The chain ends on the query button, so the user can go from the last filter to the search.
    // The two dates and the mode buttons are not part of it.
    order << query_;
    nav->setOrder(order);

    grid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), QStringLiteral("维修单统计"), this);
    grid_->setFooterBackground(QColor(255, 255, 0));
    // Sets the query without running it; query() later runs it with a filter.
    grid_->setQuery(RepairStatsRules(ctx_.session).ordersQuery());
    connect(grid_, &kv::ui::ListGrid::activated, this, &TForm_cwgl_wxtj::openDetail);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {query_, delete_, cancel_, print_, export_}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(quit);

    // The three figures of the listed orders.
    auto* bottom = new QHBoxLayout;
    // Adds a caption and an amount label to the bottom row and returns the amount label, which
    // showFigures() fills.
    const auto figure = [this, bottom](const char* name, const QString& caption) {
        auto* c = new QLabel(caption, this);
        auto* v = new QLabel(QStringLiteral("￥0.00"), this);
        v->setObjectName(QString::fromLatin1(name));
        v->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        v->setMinimumWidth(110);
        c->setBuddy(v);
        bottom->addWidget(c);
        bottom->addWidget(v);
        bottom->addSpacing(18);
        return v;
    };
    commission_ = figure("L_cltc", QStringLiteral("工时提成："));
    partsCost_ = figure("L_pjcb", QStringLiteral("配件成本："));
    profit_ = figure("L_lr", QStringLiteral("利润："));
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(box);
    layout->addLayout(commands);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    auto* keys = new kv::ui::CommandKeys(this);

    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    // Goes through the button instead of calling the slot, so a key does nothing while the right
    // for its button is missing.
    const auto press = [](QPushButton* b) {
        return [b] {
            if (b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), press(query_));
    key(QKeySequence(Qt::Key_F3), press(delete_));
    key(QKeySequence(Qt::Key_F4), press(cancel_));
    key(QKeySequence(Qt::Key_F9), press(print_));
    key(QKeySequence(Qt::Key_F11), press(export_));
    key(QKeySequence(Qt::Key_Home), [this] { fields_.value(QStringLiteral("cphm"))->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { fields_.value(QStringLiteral("cx"))->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { grid_->view()->setFocus(); });
    resize(1010, 680);
}

QPushButton* TForm_cwgl_wxtj::makeButton(const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter is
    // used to move through the filters.
    b->setAutoDefault(false);
    return b;
}

// Returns the trimmed text of a line edit or combo box. An unknown name yields a null widget, both
// casts fail, and the result is empty, so a misspelt name reads as an unused filter.
QString TForm_cwgl_wxtj::text(const QString& name) const {
    QWidget* w = fields_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

// Sets the range from one month ago to today; addMonths() falls back to the last day of a shorter
// month, so 31 March gives 28 or 29 February. The flag is passed on for the end date, while the
// start date is given false in either case.
void TForm_cwgl_wxtj::resetDates(bool ticked) {
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, ticked);
}

// Loads the choices of the combo boxes and leaves them blank. Text already in them is lost,
// whereas line edits keep theirs.
void TForm_cwgl_wxtj::fillLists() {
    try {
        const RepairStatsRules r(ctx_.session);
        // The five lists are read before a box is touched, so an error leaves the boxes as they
        // were.
        const QMap<int, QStringList> lists{{Clerk, r.clerks()},
                                           {RepairClass, r.repairClasses()},
                                           {Method, r.paymentMethods()},
                                           {Invoice, r.invoiceTypes()},
                                           {Model, r.vehicleModels()}};
        for (QWidget* w : fields_) {
            auto* c = qobject_cast<QComboBox*>(w);
            // Line edits share the map and are skipped here.
            if (!c) continue;
            c->clear();
            c->addItems(lists.value(c->property("listKind").toInt()));
            // addItems() on the emptied box selects the first entry, which would otherwise act as
            // a filter the user never chose.
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// Does its work on the first show and ignores later show events. Dates and lists must be set
// before query(), because the opening search reads them from the boxes.
void TForm_cwgl_wxtj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    const auto allowed = [this](const char* right) { return kv::hasRight(ctx_.session, QString::fromLatin1(right)); };
    // The enabled state is where the rights live from here on: the keys and the delete, print and
    // export methods look at it and do not ask for the right again.
    query_->setEnabled(allowed("qx578"));
    delete_->setEnabled(allowed("qx579"));
    cancel_->setEnabled(allowed("qx580"));
    print_->setEnabled(allowed("qx581"));
    export_->setEnabled(allowed("qx582"));
    fields_.value(QStringLiteral("cphm"))->setFocus();
    // A plate number already filled in when the dialog opens makes the flag for the end date
    // false.
    resetDates(text(QStringLiteral("cphm")).isEmpty());
    fillLists();
    query();  // also without the right of 查询: the opening list
}

// Runs the search from the current boxes. A typed date that is refused ends it before anything
// changes, so the list and the amounts of the last search stay.
void TForm_cwgl_wxtj::query() {
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    kv::stats::RepairStatsSearch s;
    s.exact = exact_->isChecked();
    s.plate = text(QStringLiteral("cphm"));
    s.company = text(QStringLiteral("khmc"));
    s.contact = text(QStringLiteral("lxr"));
    s.clerk = text(QStringLiteral("jcry"));
    s.number = text(QStringLiteral("vm_dh"));
    s.repairClass = text(QStringLiteral("wxfl"));
    s.method = text(QStringLiteral("vm_fkfs"));
    s.invoiceType = text(QStringLiteral("vm_fplx"));
    s.model = text(QStringLiteral("cx"));
    s.policy = text(QStringLiteral("khdm"));
    s.from = from_->value();
    s.to = to_->value();
    s.settled = settled_->currentText();
    try {
        const RepairStatsRules r(ctx_.session);
        const kv::Filter f = r.filter(s);
        grid_->run(f);
        // The same filter feeds grid and amounts, so both speak of the same orders. An empty list
        // takes default figures without asking the rules for them.
        figures_ = grid_->rowCount() > 0 ? r.figures(f) : kv::stats::RepairFigures{};
    } catch (const kv::Error& e) {
        // Figures that cannot be formed show none, never those of the search before.
        figures_ = {};
        // Cleared directly, since showFigures() would print the default figures as if they had
        // been worked out.
        for (QLabel* l : {commission_, partsCost_, profit_}) l->clear();
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    showFigures();
}

void TForm_cwgl_wxtj::showFigures() {
    commission_->setText(kv::fmt::yuan(figures_.commission));
    partsCost_->setText(kv::fmt::yuan(figures_.partsCost));
    profit_->setText(kv::fmt::yuan(figures_.profit));
}

// Resets the filters only. The grid and the amounts keep the last search until query() runs again.
void TForm_cwgl_wxtj::cancel() {
    for (QWidget* w : fields_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            // Clearing the edit text as well removes what was typed into the box without being
            // chosen from its list.
            c->setEditText(QString());
        }
    }
    settled_->setCurrentIndex(-1);
    resetDates(true);
    fuzzy_->setChecked(true);
}

void TForm_cwgl_wxtj::removeOrder() {
    // The method is public and can be reached without the button, so the right is checked here
    // too. An id of 0 counts as no order selected.
    if (!delete_->isEnabled() || grid_->rowCount() == 0 || grid_->currentId() == 0) return;
    const QString number = grid_->currentText(QStringLiteral("vm_dh"));
    // The question warns that the data cannot be restored and that the parts do not return to
    // stock.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption,
                          QStringLiteral("删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【") + number +
                              QStringLiteral("】号单吗？？？"),
                          QMessageBox::Warning, QMessageBox::No))
        return;
    const kv::Status s = RepairStatsRules(ctx_.session).deleteOrder(grid_->currentId());
    // Deleting reports failure through its status, refreshing through an exception, hence the two
    // separate error paths. The list is read again even when the deletion was refused.
    if (!s) kv::ui::error(this, kv::ui::kCaption, s.message());
    try {
        grid_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_cwgl_wxtj::printList() {
    if (!print_->isEnabled()) return;
    // The print names the date bounds: one typed that is no date is refused by name, as 查询
    // refuses it, and nothing is printed.
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    // Checked after the dates, so a wrong date is reported even when the list is empty.
    if (grid_->rowCount() == 0) return;
    try {
        const RepairStatsRules r(ctx_.session);
        // The rows come from the query held by the grid, and the date bounds from the boxes as
        // they stand now.
        const kv::report::Document doc =
            kv::report::repairListDocument(ctx_.session.conn(), ctx_.session.settings(), r.listPrint(*grid_->query(), from_->value(), to_->value()));
        kv::ui::showPreview(this, doc, doc.title());
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    // Brings this dialog back to the front after the preview, and also after an error message.
    raise();
    activateWindow();
}

// Uses the same three guards as printList(), in the same order: right, typed dates, rows.
void TForm_cwgl_wxtj::exportList() {
    if (!export_->isEnabled()) return;
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    if (grid_->rowCount() == 0) return;
    try {
        // Held in a local so the rows outlive the export that reads them by reference.
        auto rows = grid_->allRows();
        kv::ui::ExportGridToExcel(this, *rows, QStringLiteral("维修单统计"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_cwgl_wxtj::openDetail() {
    if (grid_->rowCount() == 0 || grid_->currentId() == 0) return;
    TForm_cwgl_wxtj_mx d(ctx_, this);
    // Must be set before exec(), which shows the dialog and so makes it load its lines.
    d.OrderNo = grid_->currentText(QStringLiteral("vm_dh"));
    d.exec();
}

// Builds the three grids with their queries but runs none of them, as OrderNo is not known yet.
TForm_cwgl_wxtj_mx::TForm_cwgl_wxtj_mx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_cwgl_wxtj_mx"));
    setWindowTitle(QStringLiteral("维修单明细"));
    const RepairStatsRules r(ctx_.session);
    labour_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxxm"), QStringLiteral("维修项目"), this);
    labour_->setFooterBackground(QColor(255, 255, 0));
    labour_->setQuery(r.labourQuery());
    parts_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxpj"), QStringLiteral("维修材料"), this);
    parts_->setQuery(r.partsQuery());
    other_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_qtxm"), QStringLiteral("其它维修项目"), this);
    other_->setQuery(r.otherQuery());
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->setDocumentMode(true);
    // The three arrays run in parallel: entry i of each describes the same page, so a new page
    // needs an entry in all of them and a higher loop bound.
    const char* pages[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    const QString captions[] = {QStringLiteral("维修项目"), QStringLiteral("维修材料"), QStringLiteral("其它维修项目")};
    kv::ui::ListGrid* grids[] = {labour_, parts_, other_};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QString::fromLatin1(pages[i]));
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grids[i]);
        tabs_->addTab(page, captions[i]);
    }
    auto* close = new QPushButton(QStringLiteral("退出(Esc)"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(foot);
    resize(860, 480);
}

// Runs one filter on the order number through the three grids in turn. If one fails, the grids
// after it are not run, and the first page is still brought to the front.
void TForm_cwgl_wxtj_mx::load() {
    try {
        const kv::Filter f = RepairStatsRules::linesOf(OrderNo);
        labour_->run(f);
        parts_->run(f);
        other_->run(f);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
    tabs_->setCurrentIndex(0);
}

void TForm_cwgl_wxtj_mx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Lines are read once; a later show event does not reload them.
    if (shown_) return;
    shown_ = true;
    kv::ui::fitOnScreen(this);
    load();
}
