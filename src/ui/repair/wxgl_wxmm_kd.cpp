/*
 * Builds the entry dialogs for one labour or other-item line of a repair document from a single
 * class, steered by a Variant that names the boxes and switches the standard-hours field. Values
 * reach the boxes through their object names, so the hidden ones carry the line's id and the
 * opener's state. firstShown looks up the last price for the item's name, and confirm gathers the
 * boxes into a LabourEntry or an OtherEntry. RepairLineRules stores that entry from inside
 * saveAndHandBack.
 */
#include "repair/wxgl_wxmm_kd.h"
#include "framework/billwindow.h"

#include "repair/repairlines.h"
#include "shell/session.h"

using kv::repair::LineKind;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// v_ is a copy on purpose: the subclasses pass a braced temporary, so a reference would dangle
// once construction ends.
AmountLineDialog::AmountLineDialog(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : PricedLineDialog(ctx, parent, L(variant.className), QString::fromUtf8(variant.caption), variant.kind), v_(variant) {
    addEdit(QStringLiteral("项目代码："), L(v_.codeBox), true);
    addEdit(QStringLiteral("项目名称："), L(v_.nameBox), true);
    // Without hours bzgs_ stays null; firstShown tests for that, and confirm reads it in the
    // Labour branch alone.
    if (v_.hours) {
        bzgs_ = new kv::ui::NumberEdit(QStringLiteral("bzgs"), kv::ui::NumberEdit::Kind::Whole, this);
        addRow(QStringLiteral("标准工时："), bzgs_);
    }
    amount_ = new kv::ui::NumberEdit(L(v_.amountBox), kv::ui::NumberEdit::Kind::Amount, this);
    addRow(QStringLiteral("金    额："), amount_);
    billed_ = new kv::ui::NumberEdit(L(v_.billedBox), kv::ui::NumberEdit::Kind::Amount, this);
    addRow(QStringLiteral("开单金额："), billed_);
    addPriceHint(QStringLiteral("上次金额："), QStringLiteral("L_scje"));
    hidden(QStringLiteral("vm_dh"));
    // The short-code box takes its name from the name box, wxxmmc giving wxxmmc_ty; confirm builds
    // the same name to read it back.
    hidden(L(v_.nameBox) + QStringLiteral("_ty"));
    for (const char* h : {"id", "kdd_bs"}) hidden(L(h));
    if (v_.hours) hidden(QStringLiteral("tcbl"));
    hidden(QStringLiteral("cphm"));
    // textEdited fires for typing and not for setText, so amounts filled in by code leave the
    // billed amount alone. Typing 120 puts 120 in both boxes; changing the billed one to 100
    // afterwards leaves the first at 120.
    connect(amount_, &QLineEdit::textEdited, billed_, &QLineEdit::setText);
    finishFields();
}

void AmountLineDialog::firstShown() {
    showLastPrice(field(L(v_.nameBox)));
    (bzgs_ ? bzgs_ : amount_)->setFocus();
}

void AmountLineDialog::confirm() {
    kv::repair::RepairLineRules rules(ctx_.session);
    // toLongLong gives 0 for an empty box, so a new line reaches the rules with id 0.
    const qint64 id = field(QStringLiteral("id")).toLongLong();
    const QString number = field(QStringLiteral("vm_dh")), mode = field(QStringLiteral("kdd_bs"));
    const QString code = field(L(v_.codeBox)), name = field(L(v_.nameBox)), shortCode = field(L(v_.nameBox) + QStringLiteral("_ty"));
    if (v_.kind == LineKind::Labour) {
        kv::repair::LabourEntry e;
        e.id = id;
        e.vm_dh = number;
        e.mode = mode;
        e.typed = kv::ui::typedAmountsOf(parentWidget());
        e.window = openerHeader();
        e.wxxmbm = code;
        e.wxxmmc = name;
        e.wxxmmc_ty = shortCode;
        e.bzgs = bzgs_->text();
        e.tcbl = field(QStringLiteral("tcbl"));
        e.gsf = amount_->value();
        e.kdgs = billed_->value();
        saveAndHandBack([&] { rules.saveLabour(e); });
    } else {
        kv::repair::OtherEntry e;
        e.id = id;
        e.vm_dh = number;
        e.mode = mode;
        e.typed = kv::ui::typedAmountsOf(parentWidget());
        e.window = openerHeader();
        e.qtxmdm = code;
        e.qtxmmc = name;
        e.qtxmmc_ty = shortCode;
        e.je = amount_->value();
        e.kdje = billed_->value();
        saveAndHandBack([&] { rules.saveOther(e); });
    }
}

TForm_wxgl_wxxm_kd::TForm_wxgl_wxxm_kd(kv::ui::AppContext& ctx, QWidget* parent)
    : AmountLineDialog(ctx, parent, {"TForm_wxgl_wxxm_kd", "维修项目－开单", LineKind::Labour, "wxxmbm", "wxxmmc", "gsf", "kdgs", true}) {}

TForm_wxgl_qtxm_kd::TForm_wxgl_qtxm_kd(kv::ui::AppContext& ctx, QWidget* parent)
    : AmountLineDialog(ctx, parent, {"TForm_wxgl_qtxm_kd", "其它项目－开单", LineKind::Other, "qtxmdm", "qtxmmc", "je", "kdje", false}) {}
