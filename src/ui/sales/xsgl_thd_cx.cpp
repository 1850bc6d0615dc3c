/*
 * Configures the shared return search dialog for sales returns with one table of names, switches
 * and the functions that build its query, filter and log text.
 */
#include "sales/xsgl_thd_cx.h"

#include "sales/salesreturn.h"

using namespace kv::sales;

namespace {

const ReturnSearchDialog::Variant kSearch{
    "TForm_xsgl_xsth_cx", "销售退货查询", "客户名称", "客户代码", "xpBitBtn4", "xpBitBtn3",
    "TForm_xsgl_khcx", "TForm_xsgl_khcx_lxr", "xsth_cx", "客户查询", "xs_search", "销售单配件",
    QSize(960, 540), false, true, true, "选择",
    salesReturnSearchQuery, salesReturnSearchFilter, salesReturnLogText};

}  // namespace

TForm_xsgl_xsth_cx::TForm_xsgl_xsth_cx(kv::ui::AppContext& ctx, QWidget* parent)
    : ReturnSearchDialog(ctx, kSearch, parent) {}
