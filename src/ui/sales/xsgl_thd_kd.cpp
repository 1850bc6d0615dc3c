/*
 * Sets up the shared return line dialog for sales with its texts, its switches and a sales rules
 * object; the variant, id and return number pass straight through to the base class.
 */
#include "sales/xsgl_thd_kd.h"

#include "sales/salesreturn.h"
#include "shell/session.h"

namespace {

const kv::ui::ReturnLineTexts kTexts{"TForm_xsgl_thd_kd", "销售退货开单",
                                     "[退货单价]大于[销售单价]是否继续开单？\n\n是－继续开单     否－修改退货单价",
                                     /*signedQuantity*/ true, /*greyParts*/ true,
                                     /*showReturnable*/ false, /*refuseAboveReturnable*/ false, "该销售配件已不存在，不能退货！", kv::sales::salesReturnLogText};

}  // namespace

TForm_xsgl_thd_kd::TForm_xsgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber)
    : ReturnLineDialog(ctx, parent, kTexts, std::make_unique<kv::sales::SalesReturnRules>(ctx.session), variant, id, returnNumber) {}
