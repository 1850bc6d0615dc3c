/*
 * Sets up the shared return line dialog for stock-in goods, with its wording and its quantity
 * switches held in one constant table.
 */
#include "stockin/rkgl_thd_kd.h"

#include "shell/session.h"
#include "stockin/stockinreturn.h"

namespace {

const kv::ui::ReturnLineTexts kTexts{"TForm_rkgl_thd_kd", "入库退货开单",
                                     "[退货单价]大于[进货单价]是否继续开单？\n\n是－继续开单     否－修改退货单价",
                                     /*signedQuantity*/ false, /*greyParts*/ false,
                                     /*showReturnable*/ true, /*refuseAboveReturnable*/ true, "该入库配件已不存在，不能退货！", kv::stockin::returnLogText};

}  // namespace

// Each dialog gets its own rules object on the current session and passes ownership to the base.
TForm_rkgl_thd_kd::TForm_rkgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber)
    : ReturnLineDialog(ctx, parent, kTexts, std::make_unique<kv::stockin::StockInReturnRules>(ctx.session), variant, id, returnNumber) {}
