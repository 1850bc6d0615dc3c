/*
 * Builds and runs what two kinds of repair document window have in common: three line grids on
 * tabs, the sums of their lines, and the header boxes around them. A deriving window calls the
 * building methods first, because the later methods use the tabs, grids and boxes through plain
 * pointers. A line command asks lineChangeTaken(), then opens a modal dialog or deletes the stored
 * line. The grid is then read again through reloadLineGrid(), which also has the totals worked
 * out. Steps that can throw run inside attempt(), whose false result stops what depends on them.
 */
#include "repair/repairbill.h"

#include "repair/repairlines.h"

#include "framework/datebox.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

using kv::Money;
using namespace kv::repair;

// The base window is told to build the labour grid under its own name. buildLineTabs() later moves
// that same grid onto the first tab, and the other two grids are made there.
RepairBillWindow::RepairBillWindow(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                                   const QString& numberField, const QString& numberCaption, const QString& pickerForm,
                                   const QString& editCommand)
    : RepairFormWindow(ctx, parent, objectName, caption, numberField, numberCaption, QStringLiteral("DBGridEh_wxxm"),
                       QStringLiteral("维修项目"), pickerForm),
      orders_(ctx.session),
      editCommand_(editCommand) {}

// --- building ---

void RepairBillWindow::addDocumentCommands(const std::function<void()>& create, const std::function<void()>& open,
                                           const std::function<void()>& save, const std::function<void()>& remove, const char* partsText,
                                           bool tips) {
    // The first four commands run functions of the deriving window, while the pickers run methods
    // of this class.
    addCommands({{"SB_1", "新建", QKeySequence(Qt::CTRL | Qt::Key_N), create},
                 {"SB_2", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), open},
                 {"SB_3", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), save},
                 {"SB_4", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), remove},
                 {"SB_5", "维修项目", QKeySequence(Qt::Key_F5), [this] { labourPicker(); }},
                 {"SB_6", partsText, QKeySequence(Qt::Key_F6), [this] { partsPicker(); }},
                 {"SB_7", "其它项目", QKeySequence(Qt::Key_F7), [this] { otherPicker(); }}},
                tips);
}

// Digit keys follow one another in Qt's key codes, so Key_0 + 3 is Key_3 and Ctrl+3 shows tab
// index 2. This holds for 1 to 9 pages; Key_0 + 10 is no longer a digit.
void RepairBillWindow::addTabKeys(int pages) {
    for (int i = 1; i <= pages; ++i)
        addCommand({QStringLiteral("K_tab%1").arg(i), QStringLiteral("第%1页").arg(i), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), {}},
                   [this, i] { tabs_->setCurrentIndex(i - 1); }, false);
    // The grid is looked up at the key press, through the virtual currentGrid(), so it follows the
    // tab shown. A null result leaves the focus where it is.
    addCommand({QStringLiteral("K_pgdn"), QStringLiteral("表格"), QKeySequence(Qt::Key_PageDown), {}}, [this] {
        if (kv::ui::ListGrid* g = currentGrid()) g->view()->setFocus();
    }, false);
}

void RepairBillWindow::addLineButtons(const QString& partsCaption) {
    addHiddenButton(QStringLiteral("BitBtn_wxxm"), QStringLiteral("维修项目"), [this] { reloadLineGrid(LineKind::Labour); });
    addHiddenButton(QStringLiteral("BitBtn_wxpj"), partsCaption, [this] { reloadLineGrid(LineKind::Parts); });
    addHiddenButton(QStringLiteral("BitBtn_qtxm"), QStringLiteral("其它项目"), [this] { reloadLineGrid(LineKind::Other); });
}

void RepairBillWindow::addBilledTotal() {
    auto* totalCaption = new QLabel(QStringLiteral("开单总金额："), this);
    kdje_ = new QLabel(QStringLiteral("￥0.00"), this);
    kdje_->setObjectName(QStringLiteral("L_kdje"));
    kdje_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; font-size: 15px; }"));
    totalCaption->setBuddy(kdje_);
    // The stretch takes up the free space, which pushes the caption and the total to the right end
    // of the row.
    numberRow()->addStretch(1);
    numberRow()->addWidget(totalCaption);
    numberRow()->addWidget(kdje_);
}

QGroupBox* RepairBillWindow::buildRegistration(int columns, const QString& mileage,
                                               const std::function<QList<kv::ui::repairform::Cell>(QWidget* box)>& more) {
    using kv::ui::repairform::Cell;
    auto* box = new QGroupBox(QStringLiteral("接车登记"), this);
    box->setObjectName(QStringLiteral("GroupBox_jcdj"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // This has to come before the cell list below, which copies the pointers of the boxes as they
    // are at that moment.
    buildVehicleBoxes(box, true);
    QList<Cell> cells{{QStringLiteral("车牌号码"), cphm_, cphmPicker_}, {QStringLiteral("客户名称"), khmc_, khmcPicker_},
                      {QStringLiteral("联系人"), lxr_, lxrPicker_},     {QStringLiteral("保 单 号"), khdm_},
                      {QStringLiteral("客户地址"), gsdz_},              {QStringLiteral("联系电话"), lxdh_},
                      {QStringLiteral("发动机号"), fdjh_},              {QStringLiteral("底盘VIN"), dpvin_},
                      {QStringLiteral("变速箱号"), bsxh_},              {QStringLiteral("车    型"), cx_},
                      {QStringLiteral("颜色"), yc_},                    {QStringLiteral("邮编"), yb_},
                      {QStringLiteral("送修人"), jclr_},                {mileage, lc_}};
    cells << more(box);
    kv::ui::repairform::placeCells(g, columns, cells);
    // A cell fills two grid columns, the caption and then its box, and only the box columns
    // stretch. With three cells a row these are columns 1, 3 and 5.
    for (int c = 0; c < columns; ++c) g->setColumnStretch(c * 2 + 1, 1);
    return box;
}

// The index of a page is the order of the calls, and currentKind() and openPicker() count on
// labour, parts and other being 0, 1 and 2. Further pages must be added after these, and tabs_
// must exist before the first call.
QVBoxLayout* RepairBillWindow::addPage(const char* name, const QString& caption) {
    auto* p = new QWidget(tabs_);
    p->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    tabs_->addTab(p, caption);
    return l;
}

void RepairBillWindow::buildLineTabs(bool markBigBill) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // The base window's grid becomes the labour tab.
    static_cast<QBoxLayout*>(layout())->removeWidget(lineGrid());
    // Adding the grid to the page's layout also makes the page its parent. It was taken out of the
    // window's layout first, since a widget can sit in one layout only.
    addPage("TabSheet1", QStringLiteral("维修项目"))->addWidget(lineGrid());
    partsGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxpj"), QStringLiteral("维修材料"), this);
    otherGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_qtxm"), QStringLiteral("其它项目"), this);
    addPage("TabSheet2", QStringLiteral("维修材料"))->addWidget(partsGrid_);
    addPage("TabSheet3", QStringLiteral("其它项目"))->addWidget(otherGrid_);
    for (LineKind k : {LineKind::Labour, LineKind::Parts, LineKind::Other}) {
        kv::ui::ListGrid* g = grid(k);
        g->countLabel()->hide();
        if (markBigBill) kv::ui::markBigBillRows(g);
        // The command is looked up when a line is activated, not here, so it may be registered
        // after the tabs are built. editLine() works on the current tab, which is the one the
        // activated grid is on.
        connect(g, &kv::ui::ListGrid::activated, this, [this] {
            if (command(editCommand_)->isEnabled()) editLine();
        });
        // A click on a column title changes the numbering of the lines through the rules object,
        // not just the view. number() is read at the click, so the renumbering applies to the
        // document then shown.
        renumberByTitles(g, titleSortFields(k), [this, k](const QString& field, bool descending) {
            orders_.renumberBy(k, number(), field, descending);
        });
    }
}

// The first three boxes are filled by showSums() from the lines, while wjgf_ holds a typed amount
// that readHeader() and typedAmounts() read back.
void RepairBillWindow::buildLineAmounts(QWidget* parent) {
    gsf_ = kv::ui::repairform::amountBox(QStringLiteral("gsf"), parent);
    clf_ = kv::ui::repairform::amountBox(QStringLiteral("clf"), parent);
    qtfy_ = kv::ui::repairform::amountBox(QStringLiteral("qtfy"), parent);
    wjgf_ = new kv::ui::NumberEdit(QStringLiteral("wjgf"), kv::ui::NumberEdit::Kind::Amount, parent);
    wjgf_->setText(QStringLiteral("0"));
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> RepairBillWindow::linesQuery() { return orders_.linesQuery(LineKind::Labour, number()); }

void RepairBillWindow::focusEntry() {
    // The plate takes the focus once, when the window opens; later reloads leave it where it is.
    if (!isVisible() || !firstFocus_) return;
    // The flag drops only once the window is visible, so calls made while it is still hidden do
    // not use up the one time.
    firstFocus_ = false;
    cphm_->setFocus();
}

void RepairBillWindow::closeEvent(QCloseEvent* e) {
    int lines = 0;
    // Without a line count it is unknown whether the document is empty, so a failed count keeps
    // the window open rather than risk giving up a document with lines.
    if (!attempt([&] { lines = openLineCount(); })) {
        e->ignore();
        return;
    }
    if (lines == 0) {
        // A document never begun gives its number back.
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    // Documents with lines are not given up here; closeAsking() settles whether the event is
    // accepted.
    closeAsking(e);
}

// --- lines ---

QString RepairBillWindow::plateText() const { return cphm_->text().trimmed(); }

kv::ui::ListGrid* RepairBillWindow::grid(LineKind kind) const {
    switch (kind) {
        case LineKind::Labour: return lineGrid();
        case LineKind::Parts: return partsGrid_;
        case LineKind::Other: return otherGrid_;
    }
    // Only a value outside the enumerators gets here; the labour grid is returned so that callers
    // need no null check for it.
    return lineGrid();
}

kv::ui::ListGrid* RepairBillWindow::currentGrid() const { return grid(currentKind()); }

// Labour is also the answer for a page beyond the third and for no page at all. Index 4, for
// example, gives Labour with *lineTab false. A caller that changes lines must therefore test
// lineTab, or it would act on the hidden labour grid.
LineKind RepairBillWindow::currentKind(bool* lineTab) const {
    const int i = tabs_->currentIndex();
    if (lineTab) *lineTab = i >= 0 && i <= 2;
    return i == 1 ? LineKind::Parts : i == 2 ? LineKind::Other : LineKind::Labour;
}

void RepairBillWindow::reloadLineGrid(LineKind kind) {
    if (kind == LineKind::Labour) {
        reloadLines();
        return;
    }
    attempt([&] {
        kv::ui::ListGrid* g = grid(kind);
        // The query is made anew each time because the document number may have changed since the
        // last one. If reading the grid throws, calcTotals() is skipped too, as both stand in the
        // same attempt().
        g->setQuery(orders_.linesQuery(kind, number()));
        g->run(g->query()->filter());
        calcTotals();
    });
}

void RepairBillWindow::reloadLabourKeepRow() {
    attempt([this] {
        // Before the first load the grid has no query and there is nothing to refresh. No totals
        // are asked for here, unlike in reloadLineGrid().
        if (lineGrid()->query()) lineGrid()->refreshKeepPosition();
    });
}

void RepairBillWindow::reloadAllLines() {
    holdTotals_ = true;
    reloadLineGrid(LineKind::Labour);
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    // The flag must be down before the last calcTotals(), or that call would be held back like the
    // ones during the three reloads.
    holdTotals_ = false;
    attempt([this] { calcTotals(); });
}

std::optional<kv::limits::TypedAmounts> RepairBillWindow::typedAmounts() const {
    return kv::limits::TypedAmounts{wjgf_->value(), Money(), Money(), Money()};
}

// Needs the boxes of buildLineAmounts() and the label of addBilledTotal(). filling_ is true just
// while the boxes are written and is lowered before the error is passed on, so a failure does not
// leave it set.
void RepairBillWindow::showSums(bool rounded) {
    try {
        sums_ = orders_.sums(number());
    } catch (const kv::Error&) {
        // sums_ is emptied along with the boxes, so that sums() does not go on returning figures
        // of an earlier reading. The error is then thrown again for the caller to report.
        sums_ = LineSums();
        filling_ = true;
        for (QLineEdit* e : {gsf_, clf_, qtfy_}) e->clear();
        kdje_->clear();
        filling_ = false;
        throw;
    }
    // The number of lines decides, not the amount: no lines show "0", while lines that add up to
    // zero show the text of that Money. With `rounded` set, 12.346 is shown as 12.35.
    auto shown = [rounded](int lines, Money m) { return lines ? (rounded ? m.rounded(2) : m).text() : QStringLiteral("0"); };
    filling_ = true;
    gsf_->setText(shown(sums_.labourLines, sums_.gsf));
    clf_->setText(shown(sums_.partLines, sums_.clf));
    qtfy_->setText(shown(sums_.otherLines, sums_.qtfy));
    // `rounded` has no effect here: the total is added from the unrounded sums and formatted once,
    // so it can differ slightly from the sum of the rounded boxes.
    kdje_->setText(QStringLiteral("￥") + kv::fmt::px(sums_.billedTotal()));
    filling_ = false;
}

// A refused change leaves the tab as it was. Otherwise the tab is switched before the modal picker
// opens, so the lines it adds appear in the grid in view. Passing this window as parent is what
// lets the picker find its document through repairDocumentOf().
void RepairBillWindow::openPicker(const QString& screen, int tab, const QString& caption) {
    if (!lineChangeTaken()) return;
    tabs_->setCurrentIndex(tab);
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), entryModeText()}, {QStringLiteral("cphm"), plateText()}};
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

// The screen names here and in editLine() must match those that register_repair_screens() puts in
// the catalog, and the tab numbers must match the order in buildLineTabs().
void RepairBillWindow::labourPicker() { openPicker(QStringLiteral("TForm_wxgl_wxmm_xz"), 0, QStringLiteral("选择[维修项目]")); }
void RepairBillWindow::partsPicker() { openPicker(QStringLiteral("TForm_wxgl_wxll_xz"), 1, QStringLiteral("选择[维修配件]")); }
void RepairBillWindow::otherPicker() { openPicker(QStringLiteral("TForm_wxgl_qtmm_xz"), 2, QStringLiteral("选择[其它项目]")); }

void RepairBillWindow::editLine() {
    bool lineTab = false;
    const LineKind kind = currentKind(&lineTab);
    kv::ui::ListGrid* g = grid(kind);
    // lineChangeTaken() stands last because it may show a message and move the focus, which should
    // happen only when there is a line to edit.
    if (!lineTab || g->rowCount() == 0 || g->currentRow() < 0 || !lineChangeTaken()) return;
    // The line as it is stored now: a figure that is no number opens no dialog.
    std::optional<kv::repair::DialogFields> fields;
    // An error and an empty result both end the command before a dialog is built.
    if (!attempt([&] { fields = kv::repair::RepairLineRules(ctx_.session).lineForEdit(kind, g->currentId()); }) || !fields) return;
    kv::ui::ScreenArgs args;
    args.texts = *fields;
    // These entries go in after the stored fields, because insert() replaces an entry of the same
    // name. The keys are the object names by which lineDialog() fills the dialog's boxes.
    args.texts.insert(QStringLiteral("vm_dh"), number());
    args.texts.insert(QStringLiteral("id"), QString::number(g->currentId()));
    QString screen;
    switch (kind) {
        case LineKind::Labour: screen = QStringLiteral("TForm_wxgl_wxxm_kd"); break;
        case LineKind::Parts:
            screen = QStringLiteral("TForm_wxgl_wxll_kd1");
            args.texts.insert(QStringLiteral("cphm"), plateText());
            break;
        case LineKind::Other: screen = QStringLiteral("TForm_wxgl_qtxm_kd"); break;
    }
    // Nothing is reloaded afterwards: a dialog built on RepairLineDialog does that itself through
    // handBack().
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("修改"));
}

void RepairBillWindow::deleteLine() {
    bool lineTab = false;
    const LineKind kind = currentKind(&lineTab);
    kv::ui::ListGrid* g = grid(kind);
    if (!lineTab || g->rowCount() == 0 || g->currentRow() < 0 || !lineChangeTaken()) return;
    const QString question = kind == LineKind::Labour  ? QStringLiteral("此维修项目已开单，您确定要删除吗？")
                             : kind == LineKind::Parts ? QStringLiteral("此维修配件已开单，您确定要删除吗？")
                                                       : QStringLiteral("此其它项目已开单，您确定要删除吗？");
    // No is the default button, so a stray Enter does not delete the line.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning, QMessageBox::No)) return;
    const qint64 id = g->currentId();
    // The header goes along so that the rules can check the deletion against what the window
    // holds. On failure the grid is left as it is; on success the reload below also renews the
    // totals.
    if (!attempt([&] { orders_.deleteLine(kind, number(), id, windowHeader()); })) return;
    reloadLineGrid(kind);
}

// --- the header ---

void RepairBillWindow::readHeader(RepairHeader& h) const {
    readVehicle(h);
    // storedText() is the counterpart of setStored() in showHeader(), so a stored text that is no
    // date goes back unchanged when the user has not picked another.
    h.kdrq = kdrq_->storedText();
    h.jiaocherq = jiaocherq_->storedText();
    h.jclr = jclr_->text().trimmed();
    h.wjgf = wjgf_->value();
}

bool RepairBillWindow::headerDatesTaken() { return kv::ui::typedDatesTaken({kdrq_, jiaocherq_}); }

void RepairBillWindow::showHeader(const RepairHeader& h) {
    showVehicle(h);
    jclr_->setText(h.jclr);
    // Stored dates as they stand: one that is no "yyyy-MM-dd" date is kept unless one is picked.
    kdrq_->setStored(h.kdrq);
    jiaocherq_->setStored(h.jiaocherq);
    wjgf_->setValue(h.wjgf);
}

void RepairBillWindow::clearHeaderFields() {
    // Read once, so both date boxes get the same day even around midnight. The date boxes and
    // vmName_ are not created in this class; the deriving window must have made them before this
    // runs.
    const QDate today = ctx_.session.clock().today();
    clearVehicle();
    kdrq_->setDate(today);
    jiaocherq_->setDate(today);
    wjgf_->setText(QStringLiteral("0"));
    vmName_->setText(ctx_.session.login().currentUser);
    // Only the label is reset here; the three sum boxes and sums_ stay as they are until the next
    // showSums().
    kdje_->setText(QStringLiteral("￥0.00"));
}

void RepairBillWindow::saved() {
    setCommandEnabled(QStringLiteral("SB_3"), false);
    setCommandEnabled(QStringLiteral("SB_1"), true);
    setCommandEnabled(QStringLiteral("SB_2"), true);
}

bool RepairBillWindow::claimStored(const QString& stored, const QString& gone, const std::function<bool()>& read) {
    int lines = 0;
    // The document is read before it is claimed, so one that is gone is never claimed. `gone`
    // needs a %1 for the number. A failure in any of the three steps leaves the document shown
    // before in place.
    if (!attempt([&] {
            if (!read()) throw kv::Error(gone.arg(stored));
            claimDocument(stored);
            lines = openLineCount();
        }))
        return false;
    // number() is still the old document here, as the caller switches to the new one later. Taking
    // up the same number again must not abandon it, hence the comparison. A failure to give the
    // old number back is reported but does not undo the claim.
    if (lines == 0 && number() != stored) attempt([this] { abandonBill(); });
    return true;
}
