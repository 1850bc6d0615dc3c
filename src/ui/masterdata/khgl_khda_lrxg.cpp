#include "masterdata/khgl_khda_lrxg.h"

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
    : EditDialog(ctx, parent, partnerVariant(kind).dialogName, partnerVariant(kind).caption), rules_(ctx.session, kind) {
    const PartnerVariant& v = rules_.variant();
    id_ = edit("id");
    idz_ = edit("idz");
    khlbYw_ = edit("khlb_yw");
    for (QLineEdit* hidden : {id_, idz_, khlbYw_}) hidden->hide();
    id_->setText(QStringLiteral("0"));

    khmc_ = edit("khmc");
    khmc_ty_ = edit("khmc_ty");
    khdm_ = edit("khdm");
    khlb_ = new QComboBox(this);
    khlb_->setObjectName(QStringLiteral("khlb"));
    khlb_->setEditable(true);
    khlb_->setInsertPolicy(QComboBox::NoInsert);
    lxr_ = edit("lxr");
    lxr_ty_ = edit("lxr_ty");
    lxdh_ = edit("lxdh");
    cz_ = edit("cz");
    yb_ = edit("yb");
    email_ = edit("email");
    wz_ = edit("wz");
    gsdz_ = edit("gsdz");
    sh_ = edit("sh");
    khyh_ = edit("khyh");
    khzh_ = edit("khzh");
    bz_ = edit("bz");
    gysbs_ = new QCheckBox(v.copyFlagText, this);
    gysbs_->setObjectName(QStringLiteral("gysbs"));
    tzwl_ = new QCheckBox(QStringLiteral("停止往来"), this);
    tzwl_->setObjectName(QStringLiteral("tzwl"));

    // Enter order: the order of the fields below.
    addField(v.nameLabel(), khmc_, 0);
    addField(QStringLiteral("助记码"), khmc_ty_, 1);
    addField(v.codeLabel(), khdm_, 0);
    addField(v.classLabel(), khlb_, 1);
    addField(QStringLiteral("联 系 人"), lxr_, 0);
    addField(QStringLiteral("联系人助记码"), lxr_ty_, 1);
    addField(QStringLiteral("联系电话"), lxdh_, 0);
    addField(QStringLiteral("传    真"), cz_, 1);
    addField(QStringLiteral("邮    编"), yb_, 0);
    addField(QStringLiteral("邮    箱"), email_, 1);
    addField(QStringLiteral("网    址"), wz_, 0, 2);
    addField(QStringLiteral("公司地址"), gsdz_, 0, 2);
    addField(QStringLiteral("税    号"), sh_, 0);
    addField(QStringLiteral("开户银行"), khyh_, 1);
    addField(QStringLiteral("开户帐号"), khzh_, 0, 2);
    addField(QStringLiteral("备    注"), bz_, 0, 2);
    auto* flags = new QWidget(this);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(gysbs_);
    flagRow->addWidget(tzwl_);
    flagRow->addStretch();
    addWidget(flags, 0, 2);

    khmc_ty_->setToolTip(QStringLiteral("名称的拼音首字母，可以修改"));
    khlb_->addItems(rules_.classes());
    khlb_->setCurrentIndex(-1);
    // The codes follow the typed names; the user may overwrite them.
    connect(khmc_, &QLineEdit::textChanged, this, [this](const QString& t) { khmc_ty_->setText(pinyinInitials(t)); });
    connect(lxr_, &QLineEdit::textChanged, this, [this](const QString& t) { lxr_ty_->setText(pinyinInitials(t)); });
    resize(620, sizeHint().height());
}

QLineEdit* TForm_khgl_khda_lrxg::edit(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void TForm_khgl_khda_lrxg::startNew() {
    opened_.reset();
    id_->setText(QStringLiteral("0"));
    setWindowTitle(rules_.variant().caption + QStringLiteral("【新增】"));
}

void TForm_khgl_khda_lrxg::startEdit(const PartnerRecord& r, bool fromBill) {
    setWindowTitle(rules_.variant().caption + QStringLiteral("【修改】"));
    opened_ = r;
    id_->setText(QString::number(r.id));
    idz_->setText(fromBill ? QStringLiteral("2") : QString());
    khlbYw_->setText(r.khlb);
    // The name first, the stored codes afterwards: the stored codes are what shows.
    khmc_->setText(r.khmc);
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
    // The row's class first in the combo.
    if (!r.khlb.isEmpty()) {
        const int at = khlb_->findText(r.khlb);
        if (at >= 0) khlb_->removeItem(at);
        khlb_->insertItem(0, r.khlb);
        khlb_->setCurrentIndex(0);
    } else {
        khlb_->setCurrentIndex(-1);
        khlb_->setEditText(QString());
    }
}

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
    okButton()->setEnabled(false);
    const PartnerRecord r = record();
    const Result<qint64> saved = rules_.save(r, r.id != 0 ? opened_ : std::nullopt);
    okButton()->setEnabled(true);
    if (!saved) {
        if (saved.message() == PartnerFileRules::kSaveFailed) ui::error(this, ui::kCaption, saved.message());
        else showFailure(saved.status());
        return;
    }
    savedName_ = r.khmc;
    if (add_bs == QStringLiteral("add")) {
        accept();
    } else if (r.id != 0) {
        if (idz_->text() != QStringLiteral("2")) emit rowChanged();
        accept();
    } else {
        emit rowAdded();
        clearFields();
    }
}

namespace kv::ui {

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
