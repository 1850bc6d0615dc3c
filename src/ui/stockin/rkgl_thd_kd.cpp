#include "stockin/rkgl_thd_kd.h"

#include "shell/session.h"
#include "stockin/stockinreturn.h"

using kv::Money;
using kv::stockin::StockInReturnRules;

namespace {

const kv::ui::ReturnLineTexts kTexts{"TForm_rkgl_thd_kd", "入库退货开单",
                                     "[退货单价]大于[进货单价]是否继续开单？\n\n是－继续开单     否－修改退货单价",
                                     /*priceAskDefaultNo*/ false, /*signedQuantity*/ false, /*greyParts*/ false,
                                     /*showReturnable*/ true, /*refuseAboveReturnable*/ true};

}  // namespace

TForm_rkgl_thd_kd::TForm_rkgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber)
    : ReturnLineDialog(ctx, parent, kTexts, variant, id, returnNumber) {}

kv::ui::ReturnLineFields TForm_rkgl_thd_kd::load(Variant variant, qint64 id) const {
    StockInReturnRules rules(ctx_.session);
    if (variant == Variant::Entry) {
        const auto d = rules.draft(id);
        if (!d) throw kv::Error(QStringLiteral("该入库配件已不存在，不能退货！"));
        // The whole returnable quantity is proposed at the stock-in price.
        return {d->ljdh, d->ljmc, d->returnable, d->price, d->returnable, d->price};
    }
    const auto l = rules.line(id);
    if (!l) throw kv::Error(QStringLiteral("该退货配件已被删除！"));
    return {l->ljdh, l->ljmc, l->returnable, Money::parseOr(l->ckjj).text(), l->sl, Money::parseOr(l->thdj).text()};
}

void TForm_rkgl_thd_kd::save(Variant variant, const QString& returnNumber, qint64 id, const QString& quantity, const QString& price) {
    StockInReturnRules rules(ctx_.session);
    if (variant == Variant::Entry) rules.addLine(returnNumber, id, quantity, price);
    else rules.updateLine(id, quantity, price);
}

QString TForm_rkgl_thd_kd::logText(const QString& action) const { return kv::stockin::returnLogText(action); }
