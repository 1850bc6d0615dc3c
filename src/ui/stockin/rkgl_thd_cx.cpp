/*
 * Sets up the shared return search dialog for posted stock-in lines by handing it a table of
 * texts, object names, switches and the query, filter and log functions.
 */
#include "stockin/rkgl_thd_cx.h"

#include "stockin/stockinreturn.h"

using namespace kv::stockin;

namespace {

const ReturnSearchDialog::Variant kSearch{
    "TForm_rkgl_rkth_cx", "入库退货查询", "供应商名称", "供应商代码", "xpBitBtn3", "xpBitBtn4",
    "TForm_rkgl_khcx", "TForm_rkgl_khcx_lxr", "rkth_cx", "供应商查询", "rkth_search", "入库单配件",
    QSize(900, 520), true, false, false, "查询",
    returnSearchQuery, returnSearchFilter, returnLogText};

}  // namespace

TForm_rkgl_rkth_cx::TForm_rkgl_rkth_cx(kv::ui::AppContext& ctx, QWidget* parent)
    : ReturnSearchDialog(ctx, kSearch, parent) {}
