/*
 * Edits one vehicle record in a dialog, for the vehicle list and for pickers that need a new
 * vehicle. startNew() or startEdit() must run before the dialog is shown, as they set the hidden
 * id that tells save() whether to add or overwrite. record() collects the boxes into a
 * VehicleRecord, and save() passes it to rules_ together with the row as it was opened. The codes
 * beside plate, owner and contact are filled by signals while their names change, which fixes the
 * order in which startEdit() fills the boxes.
 */
#include "masterdata/khgl_clda_lrxg.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "masterdata/partnerfile.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace kv;

TForm_khgl_clda_lrxg::TForm_khgl_clda_lrxg(ui::AppContext& ctx, QWidget* parent)
    : RecordDialog(ctx, parent, QStringLiteral("TForm_khgl_clda_lrxg"), VehicleFileRules::kCaption), rules_(ctx.session) {
    cxYw_ = ui::form::hiddenEdit(QStringLiteral("cx_yw"), this);
    const auto edit = [this](const char* name) { return ui::form::edit(QString::fromLatin1(name), this); };
    const auto combo = [this](const char* name) { return ui::form::combo(QString::fromLatin1(name), true, this); };

    // Enter order as added; the vehicle on the left, its owner on the right.
    addField(QStringLiteral("车牌号码"), cphm_ = edit("cphm"), 0);
    addField(QStringLiteral("车牌号码助记码"), cphm_ty_ = edit("cphm_ty"), 0);
    addField(QStringLiteral("保 单 号"), khdm_ = edit("khdm"), 0);
    addField(QStringLiteral("客户名称"), khmc_ = edit("khmc"), 1);
    addField(QStringLiteral("客户名称助记码"), khmc_ty_ = edit("khmc_ty"), 1);
    addField(QStringLiteral("联 系 人"), lxr_ = edit("lxr"), 1);
    addField(QStringLiteral("联系人助记码"), lxr_ty_ = edit("lxr_ty"), 1);
    addField(QStringLiteral("联系电话"), lxdh_ = edit("lxdh"), 1);
    addField(QStringLiteral("客户类别"), khlb_ = combo("khlb"), 1);
    addField(QStringLiteral("司    机"), sj_ = edit("sj"), 0);
    addField(QStringLiteral("车    型"), cx_ = combo("cx"), 0);
    addField(QStringLiteral("颜    色"), yc_ = combo("yc"), 0);
    addField(QStringLiteral("发动机号"), fdjh_ = edit("fdjh"), 0);
    addField(QStringLiteral("变速箱号"), bsxh_ = edit("bsxh"), 0);
    addField(QStringLiteral("底盘VIN"), dpwin_ = edit("dpwin"), 0);
    addField(QStringLiteral("出厂日期"), ccrq_ = date("ccrq"), 0);
    addField(QStringLiteral("证件号码"), zjhm_ = edit("zjhm"), 1);
    addField(QStringLiteral("年审日期"), nsrq_ = date("nsrq"), 0);
    addField(QStringLiteral("缴费日期"), jfrq_ = date("jfrq"), 0);
    addField(QStringLiteral("保险费日期"), bxfrq_ = date("bxfrq"), 0);
    addField(QStringLiteral("公司地址"), gsdz_ = edit("gsdz"), 1);
    addField(QStringLiteral("邮    编"), yb_ = edit("yb"), 1);
    addField(QStringLiteral("税    号"), sh_ = edit("sh"), 1);
    addField(QStringLiteral("开户银行"), khyh_ = edit("khyh"), 1);
    addField(QStringLiteral("开户帐号"), khzh_ = edit("khzh"), 1);
    addField(QStringLiteral("备    注"), bz_ = edit("bz"), 0, 2);

    gysbs_ = new QCheckBox(QStringLiteral("也是供应商"), this);
    gysbs_->setObjectName(QStringLiteral("gysbs"));
    tzwl_ = new QCheckBox(QStringLiteral("停止往来"), this);
    tzwl_->setObjectName(QStringLiteral("tzwl"));
    khbs_ = new QCheckBox(QStringLiteral("也是客户"), this);
    khbs_->setObjectName(QStringLiteral("khbs"));
    auto* flags = new QWidget(this);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(khbs_);
    flagRow->addWidget(gysbs_);
    flagRow->addWidget(tzwl_);
    flagRow->addStretch();
    addWidget(flags, 0, 2);
    khbs_->setToolTip(QStringLiteral("保存新车辆时把车主加入客户档案"));
    gysbs_->setToolTip(QStringLiteral("保存新车辆时把车主加入供应商档案"));

    // A failed read is reported and the dialog still opens. If the classes load but the vehicle
    // types fail, only the type list stays empty.
    try {
        khlb_->addItems(rules_.classes());
        cx_->addItems(rules_.vehicleTypes());
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
    yc_->addItems(VehicleFileRules::kColours);
    for (QComboBox* c : {khlb_, cx_, yc_}) {
        // addItems selects the first entry of an empty combo, so the choice is cleared; otherwise
        // a new vehicle would be saved with a class, type and colour nobody picked.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // textChanged also fires for setText from code, not only for typing. Each change of the plate
    // replaces the code beside it, including one the user typed over.
    connect(cphm_, &QLineEdit::textChanged, this, [this](const QString& t) { cphm_ty_->setText(pinyinInitials(t)); });
    connect(khmc_, &QLineEdit::textChanged, this, [this](const QString& t) { khmc_ty_->setText(pinyinInitials(t)); });
    connect(lxr_, &QLineEdit::textChanged, this, [this](const QString& t) { lxr_ty_->setText(pinyinInitials(t)); });
    resize(680, sizeHint().height());
}

ui::DateBox* TForm_khgl_clda_lrxg::date(const char* name) {
    auto* d = new ui::DateBox(QString::fromLatin1(name), this);  // the empty date shows blank
    d->setDate(ctx_.session.clock().today());
    return d;
}

void TForm_khgl_clda_lrxg::setDate(ui::DateBox* d, const QString& stored) {
    // A stored date that is no "yyyy-MM-dd" date shows as it stands and is saved unchanged.
    d->setStored(stored);
}

// Gives the text to store for a date box. A box that is blank or holds only spaces yields
// fmt::kEmptyDate; other text is returned as it stands, untrimmed.
QString TForm_khgl_clda_lrxg::dateText(const ui::DateBox* d) const {
    // An empty box writes the empty date, as it always has.
    const QString t = d->storedText();
    return t.trimmed().isEmpty() ? fmt::kEmptyDate : t;
}

void TForm_khgl_clda_lrxg::startNew() {
    opened_.reset();
    // The id "0" marks a new vehicle: record() reads it back as 0 and save() then passes no opened
    // row.
    id_->setText(QStringLiteral("0"));
    setWindowTitle(VehicleFileRules::kCaption + QStringLiteral("【新增】"));
    const QDate today = ctx_.session.clock().today();
    for (ui::DateBox* d : {ccrq_, nsrq_, jfrq_, bxfrq_}) d->setDate(today);
}

void TForm_khgl_clda_lrxg::startEdit(const VehicleRecord& r) {
    setWindowTitle(VehicleFileRules::kCaption + QStringLiteral("【修改】"));
    // Kept as read, so that save() can hand rules_ both the row the user started from and the
    // edited one.
    opened_ = r;
    id_->setText(QString::number(r.id));
    khlbYw_->setText(r.khlb);
    cxYw_->setText(r.cx);
    // Names first, the stored codes afterwards.
    cphm_->setText(r.cphm);
    // Filling the plate has just triggered the signal that writes generated initials here. Setting
    // the stored code afterwards keeps it; the other way round it would be replaced and then lost
    // on saving. The owner and contact codes below depend on the same order.
    cphm_ty_->setText(r.cphm_ty);
    khmc_->setText(r.khmc);
    khmc_ty_->setText(r.khmc_ty);
    lxr_->setText(r.lxr);
    lxr_ty_->setText(r.lxr_ty);
    khdm_->setText(r.khdm);
    lxdh_->setText(r.lxdh);
    sj_->setText(r.sj);
    fdjh_->setText(r.fdjh);
    bsxh_->setText(r.bsxh);
    dpwin_->setText(r.dpwin);
    zjhm_->setText(r.zjhm);
    gsdz_->setText(r.gsdz);
    yb_->setText(r.yb);
    sh_->setText(r.sh);
    khyh_->setText(r.khyh);
    khzh_->setText(r.khzh);
    bz_->setText(r.bz);
    showFirst(khlb_, r.khlb);
    showFirst(cx_, r.cx);
    // A stored colour goes in as edit text, so one that is not among kColours still shows and is
    // read back by record().
    if (r.yc.isEmpty()) showFirst(yc_, QString());
    else yc_->setEditText(r.yc);
    setDate(ccrq_, r.ccrq);
    setDate(nsrq_, r.nsrq);
    setDate(jfrq_, r.jfrq);
    setDate(bxfrq_, r.bxfrq);
    tzwl_->setChecked(r.tzwl);
    gysbs_->setChecked(r.gysbs);
    khbs_->setChecked(r.khbs);
}

// Reads the boxes without checking them. Plate, owner name and the three codes are trimmed, while
// the other texts keep their spaces: a plate " A123 " becomes "A123", but a phone number typed
// with a trailing space keeps it. An id that is not a number reads as 0 and so counts as new.
VehicleRecord TForm_khgl_clda_lrxg::record() const {
    VehicleRecord r;
    r.id = id_->text().trimmed().toLongLong();
    r.cphm = cphm_->text().trimmed();
    r.cphm_ty = cphm_ty_->text().trimmed();
    r.khmc = khmc_->text().trimmed();
    r.khmc_ty = khmc_ty_->text().trimmed();
    r.khdm = khdm_->text();
    r.khlb = khlb_->currentText();
    r.lxr = lxr_->text();
    r.lxr_ty = lxr_ty_->text().trimmed();
    r.lxdh = lxdh_->text();
    r.sj = sj_->text();
    r.cx = cx_->currentText();
    r.yc = yc_->currentText();
    r.fdjh = fdjh_->text();
    r.bsxh = bsxh_->text();
    r.dpwin = dpwin_->text();
    r.ccrq = dateText(ccrq_);
    r.zjhm = zjhm_->text();
    r.nsrq = dateText(nsrq_);
    r.jfrq = dateText(jfrq_);
    r.bxfrq = dateText(bxfrq_);
    r.gsdz = gsdz_->text();
    r.yb = yb_->text();
    r.sh = sh_->text();
    r.khyh = khyh_->text();
    r.khzh = khzh_->text();
    r.bz = bz_->text();
    r.tzwl = tzwl_->isChecked();
    r.khbs = khbs_->isChecked();
    r.gysbs = gysbs_->isChecked();
    return r;
}

void TForm_khgl_clda_lrxg::clearFields() {
    // The base class empties the tick boxes too, so the state of this one is read first and put
    // back afterwards.
    const bool owner = khbs_->isChecked();
    EditDialog::clearFields();
    khbs_->setChecked(owner);
    const QDate today = ctx_.session.clock().today();
    for (ui::DateBox* d : {ccrq_, nsrq_, jfrq_, bxfrq_}) d->setDate(today);
}

void TForm_khgl_clda_lrxg::save() {
    // Dates are checked before record() reads them; if one is not accepted, nothing is saved and
    // the dialog stays as it is.
    if (!ui::typedDatesTaken({ccrq_, nsrq_, jfrq_, bxfrq_})) return;
    const VehicleRecord r = record();
    // A new vehicle passes std::nullopt for the opened row; an existing one passes the copy taken
    // by startEdit(). When the save fails, the plate is not remembered and finishSaved() is not
    // reached.
    if (!runSave([&] { return rules_.save(r, r.id != 0 ? opened_ : std::nullopt).status(); }, PartnerFileRules::kSaveFailed)) return;
    savedPlate_ = r.cphm;
    finishSaved(r.id != 0);
}

namespace kv::ui {

// Runs the dialog for one vehicle and returns when it closes. add_bs has to be set before exec(),
// because saving happens while exec() is running. savedPlate is written only after an accepted
// dialog, so a cancelled one leaves the caller's string alone.
bool addVehicle(AppContext& ctx, QWidget* opener, QString* savedPlate) {
    TForm_khgl_clda_lrxg d(ctx, opener);
    d.startNew();
    d.add_bs = QStringLiteral("add");
    const bool saved = d.exec() == QDialog::Accepted;
    if (saved && savedPlate) *savedPlate = d.savedPlate();
    return saved;
}

}  // namespace kv::ui
