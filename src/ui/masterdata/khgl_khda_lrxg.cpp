/*
 * Edits one customer or supplier record in a dialog whose labels and texts come from the partner
 * variant. startNew() or startEdit() prepares the boxes, record() reads them back, and save()
 * stores them through rules_ and remembers the name. The two functions at the end run the dialog
 * for other screens: one adds a partner, the other edits the partner named on a bill. Both return
 * true only when the dialog closes as accepted.
 */
#include "masterdata/khgl_khda_lrxg.h"

#include "framework/forms.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/searchcodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace kv;

TForm_khgl_khda_lrxg::TForm_khgl_khda_lrxg(ui::AppContext& ctx, QWidget* parent, PartnerKind kind)
    : RecordDialog(ctx, parent, partnerVariant(kind).dialogName, partnerVariant(kind).caption), rules_(ctx.session, kind) {
    // Refers to the variant inside rules_, which the initializer list has already built for this
    // kind.
    const PartnerVariant& v = rules_.variant();
    const auto edit = [this](const char* name) { return ui::form::edit(QString::fromLatin1(name), this); };
    // Enter order: the order of the fields below.
    addField(v.nameLabel(), khmc_ = edit("khmc"), 0);
    addField(QStringLiteral("助记码"), khmc_ty_ = edit("khmc_ty"), 1);
    addField(v.codeLabel(), khdm_ = edit("khdm"), 0);
    addField(v.classLabel(), khlb_ = ui::form::combo(QStringLiteral("khlb"), true, this), 1);
    addField(QStringLiteral("联 系 人"), lxr_ = edit("lxr"), 0);
    addField(QStringLiteral("联系人助记码"), lxr_ty_ = edit("lxr_ty"), 1);
    addField(QStringLiteral("联系电话"), lxdh_ = edit("lxdh"), 0);
    addField(QStringLiteral("传    真"), cz_ = edit("cz"), 1);
    addField(QStringLiteral("邮    编"), yb_ = edit("yb"), 0);
    addField(QStringLiteral("邮    箱"), email_ = edit("email"), 1);
    addField(QStringLiteral("网    址"), wz_ = edit("wz"), 0, 2);
    addField(QStringLiteral("公司地址"), gsdz_ = edit("gsdz"), 0, 2);
    addField(QStringLiteral("税    号"), sh_ = edit("sh"), 0);
    addField(QStringLiteral("开户银行"), khyh_ = edit("khyh"), 1);
    addField(QStringLiteral("开户帐号"), khzh_ = edit("khzh"), 0, 2);
    addField(QStringLiteral("备    注"), bz_ = edit("bz"), 0, 2);
    gysbs_ = new QCheckBox(v.copyFlagText, this);
    gysbs_->setObjectName(QStringLiteral("gysbs"));
    tzwl_ = new QCheckBox(QStringLiteral("停止往来"), this);
    tzwl_->setObjectName(QStringLiteral("tzwl"));

    auto* flags = new QWidget(this);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(gysbs_);
    flagRow->addWidget(tzwl_);
    flagRow->addStretch();
    addWidget(flags, 0, 2);

    khmc_ty_->setToolTip(QStringLiteral("名称的拼音首字母，可以修改"));
    khlb_->addItems(rules_.classes());
    // Leaves the class unselected; addItems would otherwise preselect the first one for a new
    // partner.
    khlb_->setCurrentIndex(-1);
    // The codes follow the typed names; the user may overwrite them.
    connect(khmc_, &QLineEdit::textChanged, this, [this](const QString& t) { khmc_ty_->setText(pinyinInitials(t)); });
    connect(lxr_, &QLineEdit::textChanged, this, [this](const QString& t) { lxr_ty_->setText(pinyinInitials(t)); });
    resize(620, sizeHint().height());
}

void TForm_khgl_khda_lrxg::startNew() {
    // Drops an earlier row, so a new partner is not saved against it.
    opened_.reset();
    id_->setText(QStringLiteral("0"));
    setWindowTitle(rules_.variant().caption + QStringLiteral("【新增】"));
}

void TForm_khgl_khda_lrxg::startEdit(const PartnerRecord& r, bool fromBill) {
    setWindowTitle(rules_.variant().caption + QStringLiteral("【修改】"));
    opened_ = r;
    id_->setText(QString::number(r.id));
    // The text is set in both cases, so a "2" left by a bill cannot remain when a list opens the
    // row.
    idz_->setText(fromBill ? QStringLiteral("2") : QString());
    khlbYw_->setText(r.khlb);
    // The name first, the stored codes afterwards: the stored codes are what shows.
    khmc_->setText(r.khmc);
    // Setting the name above has already put generated initials here through textChanged. The
    // stored code may have been edited by hand, so it must be written last; the contact's code
    // follows the same rule.
    khmc_ty_->setText(r.khmc_ty);
    lxr_->setText(r.lxr);
    lxr_ty_->setText(r.lxr_ty);
    khdm_->setText(r.khdm);
    lxdh_->setText(r.lxdh);
    cz_->setText(r.cz);
    yb_->setText(r.yb);
    email_->setText(r.email);
    wz_->setText(r.wz);
    gsdz_->setText(r.gsdz);
    sh_->setText(r.sh);
    khyh_->setText(r.khyh);
    khzh_->setText(r.khzh);
    bz_->setText(r.bz);
    tzwl_->setChecked(r.tzwl);
    gysbs_->setChecked(r.gysbs);
    showFirst(khlb_, r.khlb);  // the row's class first in the combo
}

// Copies the boxes without checking them. Name and codes are trimmed and the other texts are kept
// as typed, so a name of only spaces becomes empty while a phone number keeps its spaces. The id
// decides the kind of save: "0" gives 0 for a new partner, "57" gives 57 for an existing row.
PartnerRecord TForm_khgl_khda_lrxg::record() const {
    PartnerRecord r;
    r.id = id_->text().trimmed().toLongLong();
    r.khmc = khmc_->text().trimmed();
    r.khmc_ty = khmc_ty_->text().trimmed();
    r.khdm = khdm_->text();
    r.khlb = khlb_->currentText();
    r.lxr = lxr_->text();
    r.lxr_ty = lxr_ty_->text().trimmed();
    r.lxdh = lxdh_->text();
    r.cz = cz_->text();
    r.yb = yb_->text();
    r.email = email_->text();
    r.wz = wz_->text();
    r.gsdz = gsdz_->text();
    r.sh = sh_->text();
    r.khyh = khyh_->text();
    r.khzh = khzh_->text();
    r.bz = bz_->text();
    r.tzwl = tzwl_->isChecked();
    r.gysbs = gysbs_->isChecked();
    return r;
}

void TForm_khgl_khda_lrxg::save() {
    const PartnerRecord r = record();
    // The opened row goes along only for an existing partner. On failure the method stops here,
    // leaving savedName() unchanged and the boxes as the user filled them.
    if (!runSave([&] { return rules_.save(r, r.id != 0 ? opened_ : std::nullopt).status(); }, PartnerFileRules::kSaveFailed)) return;
    // Set before finishSaved(), so the name is in place when the dialog closes and addPartner()
    // reads it.
    savedName_ = r.khmc;
    finishSaved(r.id != 0);
}

namespace kv::ui {

// Adds one partner and reports its name as stored, that is trimmed. savedName may be null, and it
// is left untouched when the user cancels.
bool addPartner(AppContext& ctx, QWidget* opener, PartnerKind kind, QString* savedName) {
    TForm_khgl_khda_lrxg d(ctx, opener, kind);
    d.startNew();
    d.add_bs = QStringLiteral("add");
    const bool saved = d.exec() == QDialog::Accepted;
    if (saved && savedName) *savedName = d.savedName();
    return saved;
}

bool editBillPartner(AppContext& ctx, QWidget* opener, PartnerKind kind, const QString& partnerName) {
    std::optional<PartnerRecord> r;
    try {
        // A bill is matched by the partner's name and not by an id. A failed look-up shows its
        // message and counts as not saved; a name without a row returns false silently, before a
        // dialog is built.
        r = PartnerFileRules(ctx.session, kind).findByName(partnerName);
    } catch (const Error& e) {
        error(opener, kCaption, e.message());
        return false;
    }
    if (!r) return false;
    TForm_khgl_khda_lrxg d(ctx, opener, kind);
    d.startEdit(*r, true);
    return d.exec() == QDialog::Accepted;
}

}  // namespace kv::ui
