#include "sales/xsgl_thd_kd.h"

#include "sales/salesreturn.h"
#include "shell/session.h"

using kv::sales::SalesReturnRules;

namespace {

const kv::ui::ReturnLineTexts kTexts{"TForm_xsgl_thd_kd", "销售退货开单",
                                     "[退货单价]大于[销售单价]是否继续开单？\n\n是－继续开单     否－修改退货单价",
                                     /*priceAskDefaultNo*/ true, /*signedQuantity*/ true, /*greyParts*/ true,
                                     /*showReturnable*/ false, /*refuseAboveReturnable*/ false};

}  // namespace

TForm_xsgl_thd_kd::TForm_xsgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber)
    : ReturnLineDialog(ctx, parent, kTexts, variant, id, returnNumber) {}

kv::ui::ReturnLineFields TForm_xsgl_thd_kd::load(Variant variant, qint64 id) const {
    SalesReturnRules rules(ctx_.session);
    if (variant == Variant::Entry) {
        const auto d = rules.draft(id);
        if (!d) throw kv::Error(QStringLiteral("该销售配件已不存在，不能退货！"));
        // The whole returnable quantity is proposed at the sale price.
        return {d->ljdh, d->ljmc, d->returnable, d->sxsj, d->returnable, d->sxsj};
    }
    const auto l = rules.line(id);
    if (!l) throw kv::Error(QStringLiteral("该退货配件已被删除！"));
    return {l->ljdh, l->ljmc, l->limit, l->sxsj, l->sl, l->thdj};
}

void TForm_xsgl_thd_kd::save(Variant variant, const QString& returnNumber, qint64 id, const QString& quantity, const QString& price) {
    SalesReturnRules rules(ctx_.session);
    if (variant == Variant::Entry) rules.addLine(returnNumber, id, quantity, price);
    else rules.updateLine(id, quantity, price);
}

QString TForm_xsgl_thd_kd::logText(const QString& action) const { return kv::sales::salesReturnLogText(action); }
