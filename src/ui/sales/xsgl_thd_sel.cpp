/*
 * Gives the shared settle-choice dialog its sales texts and answers, through a short-lived rules
 * object, whether the original bill still owes money.
 */
#include "sales/xsgl_thd_sel.h"

#include "sales/salesreturn.h"
#include "shell/session.h"

namespace {

const kv::ui::ReturnSettleTexts kTexts{"TForm_xsgl_thd_sel", "退到原始销售单一起结算", "退到原始销售单一起结算(本单已全部结算)",
                                       "退到销售退货中单独结算", 380};

}  // namespace

TForm_xsgl_thd_sel::TForm_xsgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber)
    : ReturnSettleDialog(ctx, parent, kTexts, billNumber) {}

bool TForm_xsgl_thd_sel::billOwes(const QString& billNumber) const { return kv::sales::SalesReturnRules(ctx_.session).billOwes(billNumber); }
