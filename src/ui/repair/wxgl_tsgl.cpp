/*
 * Registers a complaint about a vehicle, with its diagnosis and outcome, under a number taken
 * before anything is saved. The hidden save_bs box tells whether the row under that number was
 * really saved ("1") or is a placeholder ("0"); starting anew, opening another complaint and
 * closing the window use it to decide whether the row is removed. complaint() gathers the boxes
 * into a value for rules_, and takeUpComplaint() fills them from a stored one. filling_ is set
 * around such fills so that they do not pass for typing.
 */
#include "repair/wxgl_tsgl.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "repair/repairqueries.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::repair;

namespace form = kv::ui::form;
using kv::ui::repairform::Cell;

namespace {

// Must equal the caption given to SB_2 in the constructor: openOrCancel() compares the two and
// starts a new complaint when they differ.
const QString kOpen = QStringLiteral("打开");

}  // namespace

TForm_wxgl_tsgl::TForm_wxgl_tsgl(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairFormWindow(ctx, parent, QStringLiteral("TForm_wxgl_tsgl"), QStringLiteral("投诉登记"), QStringLiteral("tsdh"),
                       QStringLiteral("投诉单号："), QStringLiteral("DBGridEh_ts"), QStringLiteral("投诉"), QStringLiteral("tsgl")),
      rules_(ctx.session) {
    lineGrid()->hide();
    addCommands({{"SB_1", "新增", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newComplaint(); }},
                 {"SB_2", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openOrCancel(); }},
                 {"SB_3", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }},
                 {"SB_4", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidComplaint(); }},
                 {"SB_6", "退出", QKeySequence(), [this] { close(); }}},
                true);

    // The date and the employee beside the number.
    tsrq_ = kv::ui::repairform::dateEdit(QStringLiteral("tsrq"), this);
    jbr_ = form::combo(QStringLiteral("jbr"), true, this);
    jbr_->setMinimumWidth(130);
    auto* l1 = new QLabel(QStringLiteral("投诉日期："), this);
    l1->setBuddy(tsrq_);
    auto* l2 = new QLabel(QStringLiteral("经手人："), this);
    l2->setBuddy(jbr_);
    numberRow()->addSpacing(20);
    numberRow()->addWidget(l1);
    numberRow()->addWidget(tsrq_);
    numberRow()->addSpacing(12);
    numberRow()->addWidget(l2);
    numberRow()->addWidget(jbr_);
    numberRow()->addStretch(1);

    auto* box = new QGroupBox(QStringLiteral("车辆档案"), this);
    box->setObjectName(QStringLiteral("GroupBox_clda"));
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(3);
    // Has to run before placeCells(), which lays out the vehicle boxes and their pickers together
    // with the fields added here.
    buildVehicleBoxes(box, false);
    wxdh_ = form::edit(QStringLiteral("wxdh"), box);
    tsfl_ = form::combo(QStringLiteral("tsfl"), true, box);
    ccrq_ = kv::ui::repairform::dateEdit(QStringLiteral("ccrq"), box);
    saveBs_ = form::hiddenEdit(QStringLiteral("save_bs"), box, QStringLiteral("0"));
    kv::ui::repairform::placeCells(g, 3, {Cell{QStringLiteral("车牌号码："), cphm_, cphmPicker_},
                                          Cell{QStringLiteral("公司地址："), gsdz_},
                                          Cell{QStringLiteral("出厂日期："), ccrq_},
                                          Cell{QStringLiteral("客户名称："), khmc_, khmcPicker_},
                                          Cell{QStringLiteral("邮政编码："), yb_},
                                          Cell{QStringLiteral("里程："), lc_},
                                          Cell{QStringLiteral("保 单 号："), khdm_},
                                          Cell{QStringLiteral("发动机号："), fdjh_},
                                          Cell{QStringLiteral("投诉分类："), tsfl_},
                                          Cell{QStringLiteral("联系电话："), lxdh_},
                                          Cell{QStringLiteral("底盘VIN："), dpvin_},
                                          Cell{QStringLiteral("维修单号："), wxdh_},
                                          Cell{QStringLiteral("联 系 人："), lxr_, lxrPicker_},
                                          Cell{QStringLiteral("车型："), cx_},
                                          Cell{QStringLiteral("颜色："), yc_},
                                          Cell{QStringLiteral("变速箱号："), bsxh_}});
    // Three cells to a row, each with a label before its field, put the fields in columns 1, 3 and
    // 5, which share the spare width. The sixteen cells make five full rows and one cell in a
    // sixth.
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    headerLayout()->addWidget(box);

    auto memo = [this](const char* name, const QString& caption) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        // Tab moves on to the next field; without this it would insert a tab character into the
        // text.
        t->setTabChangesFocus(true);
        auto* l = new QLabel(caption, this);
        l->setBuddy(t);
        entryLayout()->addWidget(l);
        entryLayout()->addWidget(t, 1);
        return t;
    };
    tsnr_ = memo("tsnr", QStringLiteral("投诉内容（故障问题）"));
    gzzd_ = memo("gzzd", QStringLiteral("故障诊断"));
    cljg_ = memo("cljg", QStringLiteral("处理结果"));
    static_cast<QBoxLayout*>(layout())->setStretchFactor(entryLayout(), 1);
    hintBar()->setText(QStringLiteral("首焦点→Home  末焦点→End  投诉内容→PageUp  处理结果→PageDown  保存→Ctrl+S"));

    watchVehicle({wxdh_, jbr_, tsfl_, tsrq_, ccrq_});
    // textChanged also fires when code calls setPlainText() or clear(), which is why clear() and
    // takeUpComplaint() change these boxes only while filling_ is set.
    for (QPlainTextEdit* t : {tsnr_, gzzd_, cljg_}) connect(t, &QPlainTextEdit::textChanged, this, &TForm_wxgl_tsgl::markDirty);

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({cphm_, gsdz_, khmc_, yb_, fdjh_, khdm_, lxdh_, dpvin_, lxr_, cx_, yc_, bsxh_, ccrq_, lc_, tsfl_, wxdh_});
    form::key(this, QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_End), [this] { wxdh_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_PageUp), [this] { tsnr_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_PageDown), [this] { cljg_->setFocus(); });
    resize(900, 640);
}

std::unique_ptr<kv::ListQuery> TForm_wxgl_tsgl::linesQuery() {
    // The base window's grid stays hidden: a complaint has no lines.
    auto q = RepairQueryRules(ctx_.session).finderQuery(FinderKind::Complaints);
    // Narrows the finder's complaint query to the document on screen, with the number passed as a
    // bound value.
    kv::Filter f;
    f.raw(QStringLiteral("vm_dh = :ts_self"), {{QStringLiteral(":ts_self"), number()}});
    q->setFilter(f);
    return q;
}

QString TForm_wxgl_tsgl::reserveNumber() { return rules_.newNumber(); }

// Removes the row without looking at the saved flag, so whoever calls this must have checked
// isSaved(), as closeEvent() does.
void TForm_wxgl_tsgl::abandonBill() { rules_.remove(number()); }

// Looks up the right for a command name: "SB_3" gives "qx561". "SB_6", which closes the window,
// has no entry and gives an empty string.
QString TForm_wxgl_tsgl::rightOf(const QString& command) const {
    static const QHash<QString, QString> rights{{QStringLiteral("SB_1"), QStringLiteral("qx559")},
                                                {QStringLiteral("SB_2"), QStringLiteral("qx560")},
                                                {QStringLiteral("SB_3"), QStringLiteral("qx561")},
                                                {QStringLiteral("SB_4"), QStringLiteral("qx562")}};
    return rights.value(command);
}

void TForm_wxgl_tsgl::firstShow() {
    // Filling an empty combo box makes Qt select its first item. clear() has to follow, as it
    // empties the texts of jbr_ and tsfl_ so that no employee or class is preset.
    filling_ = true;
    cx_->addItems(rules_.list(ComplaintList::VehicleTypes));
    jbr_->addItems(rules_.list(ComplaintList::Employees));
    tsfl_->addItems(rules_.list(ComplaintList::Classes));
    filling_ = false;
    clear();
    setCommandEnabled(QStringLiteral("SB_1"), false);  // 新增 once this complaint was saved
    cphm_->setFocus();
}

// "1" means that the row under the current number is to stay, "0" that it is only a placeholder.
bool TForm_wxgl_tsgl::isSaved() const { return saveBs_->text() == QStringLiteral("1"); }

void TForm_wxgl_tsgl::clear() {
    filling_ = true;
    // Read once from the session's clock, so both date boxes get the same day even around
    // midnight.
    const QDate today = ctx_.session.clock().today();
    clearVehicle();
    wxdh_->clear();
    for (QComboBox* c : {jbr_, tsfl_}) c->setEditText(QString());
    for (QPlainTextEdit* t : {tsnr_, gzzd_, cljg_}) t->clear();
    tsrq_->setDate(today);
    ccrq_->setDate(today);
    // The flag goes back to "0" here, so isSaved() must be asked before clear() is called. The
    // number is not changed; newComplaint() does that afterwards.
    saveBs_->setText(QStringLiteral("0"));
    filling_ = false;
    showOpened(false);
    setCommandEnabled(QStringLiteral("SB_3"), false);
}

// Dates are taken as stored text, so one that could not be read as a date goes back as it came.
// Single-line texts read here are trimmed, while the three long texts keep their spaces and line
// breaks.
Complaint TForm_wxgl_tsgl::complaint() const {
    Complaint c;
    c.tsrq = tsrq_->storedText();
    c.ccrq = ccrq_->storedText();
    c.jbr = jbr_->currentText().trimmed();
    readVehicle(c);
    c.tsfl = tsfl_->currentText().trimmed();
    c.wxdh = wxdh_->text().trimmed();
    c.tsnr = tsnr_->toPlainText();
    c.gzzd = gzzd_->toPlainText();
    c.cljg = cljg_->toPlainText();
    return c;
}

bool TForm_wxgl_tsgl::save() {
    // Typed dates are checked before complaint() collects them. Either early return leaves the
    // flag as it was, so a complaint that failed its first save is still treated as a placeholder.
    if (!kv::ui::typedDatesTaken({tsrq_, ccrq_})) return false;
    const Complaint c = complaint();
    if (!attempt([&] { rules_.save(number(), c); })) return false;
    saveBs_->setText(QStringLiteral("1"));
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // firstShow() switched 新增 off; the first successful save makes it available.
    setCommandEnabled(QStringLiteral("SB_1"), true);
    return true;
}

void TForm_wxgl_tsgl::newComplaint() {
    // A complaint never saved is not kept.
    if (!isSaved()) attempt([this] { rules_.remove(number()); });
    // The removal above needs both the old number and the old flag, so it comes before clear() and
    // newNumber(). If it fails, the new complaint is started all the same.
    clear();
    newNumber();
    cphm_->setFocus();
}

void TForm_wxgl_tsgl::openOrCancel() {
    // The caption decides the meaning: anything but 打开 is a cancel and leads to a fresh complaint.
    if (command(QStringLiteral("SB_2"))->text() != kOpen) {
        newComplaint();
        return;
    }
    kv::ui::ScreenArgs args;
    // Lets the finder leave the complaint on screen out of its list.
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_ts_cxjd"), args, QStringLiteral("查找旧单"));
}

void TForm_wxgl_tsgl::voidComplaint() {
    // No is the default button, so Enter alone does not void the complaint.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Question, QMessageBox::No)) return;
    if (!attempt([this] { rules_.remove(number()); })) return;
    // The flag is borrowed here: with "1", newComplaint() skips its own removal of the row that
    // has just gone, and its clear() sets "0" again for the next number.
    saveBs_->setText(QStringLiteral("1"));  // nothing left to give back
    newComplaint();
}

bool TForm_wxgl_tsgl::takeUpComplaint(const QString& stored) {
    std::optional<Complaint> c;
    // Existence is checked before the claim, and both before anything on screen changes, so a
    // failure leaves the current complaint untouched. The missing case is thrown inside attempt()
    // to be handled like any other error.
    if (!attempt([&] {
            c = rules_.read(stored);
            if (!c) throw kv::Error(QStringLiteral("投诉单【%1】已不存在！").arg(stored));
            claimDocument(stored);
        }))
        return false;
    // A placeholder is removed only when its number differs from the one being opened; otherwise
    // the row about to be shown would be deleted. This must precede setNumber(), after which
    // number() no longer names the placeholder.
    if (!isSaved() && number() != stored) attempt([this] { rules_.remove(number()); });
    filling_ = true;
    setNumber(stored.trimmed());
    showVehicle(*c);
    wxdh_->setText(c->wxdh);
    jbr_->setEditText(c->jbr);
    tsfl_->setEditText(c->tsfl);
    // Stored dates as they stand: one that is no "yyyy-MM-dd" date is kept unless one is picked.
    tsrq_->setStored(c->tsrq);
    ccrq_->setStored(c->ccrq);
    tsnr_->setPlainText(c->tsnr);
    gzzd_->setPlainText(c->gzzd);
    cljg_->setPlainText(c->cljg);
    // A stored complaint counts as saved from the start, so leaving it does not remove its row.
    saveBs_->setText(QStringLiteral("1"));
    filling_ = false;
    showOpened(true);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    return true;
}

void TForm_wxgl_tsgl::closeEvent(QCloseEvent* e) {
    // If the placeholder cannot be removed, the close is refused and the window stays open with
    // its number. Only a saved complaint goes through closeAsking().
    if (!isSaved()) {
        // Never saved: its row goes without a question.
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    closeAsking(e);
}
