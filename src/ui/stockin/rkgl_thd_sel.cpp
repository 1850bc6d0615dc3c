/*
 * Asks, after a stock-in return, how its refund is settled: the shared dialog gets this form's
 * texts, and the answer to billOwes comes from the return rules.
 */
#include "stockin/rkgl_thd_sel.h"

#include "shell/session.h"
#include "stockin/stockinreturn.h"

namespace {

const kv::ui::ReturnSettleTexts kTexts{"TForm_rkgl_thd_sel", "退到原始入库单一起结算", "退到原始入库单一起结算(本单已全部结算)",
                                       "退到入库退货中单独结算", 360};

}  // namespace

TForm_rkgl_thd_sel::TForm_rkgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber)
    : ReturnSettleDialog(ctx, parent, kTexts, billNumber) {}

bool TForm_rkgl_thd_sel::billOwes(const QString& billNumber) const {
    return kv::stockin::StockInReturnRules(ctx_.session).billOwes(billNumber);
}
