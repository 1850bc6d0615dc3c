#pragma once

#include "db/database.h"
#include "db/error.h"

#include <QString>

namespace kv {

class Session;

namespace stock {

// The attributes of one part as the entry panel of the stock-in bill, the line dialog and the
// stock record dialog show them (texts as typed; `ljjm` and `wbdm` are the search-code boxes
// without their "@@").
struct PartRecord {
    QString ljdh, ljmc, kcfl, cx, dw, cd, pmzjf;
    QString kcsl;                    // quantity, kept as typed
    QString ckjj, lsjg, pfjg, tbjg;  // purchase, retail, wholesale and transfer price
    QString kw, kcsx, kcxx, bz;
    QString ljjm, wbdm;              // 零件简码, 五笔代码
};

// The entry checks in their order: 零件名称, 数量, 进货单价, 零售价格, 批发价格, 调拨价格, 零件简码
// must be filled ("零件名称不能为空！"), and the quantity and the four prices must be numbers.
// The failed Status names the field (object name) to focus.
Status checkPartRecord(const PartRecord& r);

// The columns every writer of a part record sets: the part texts, ljdh_ty = ShortCode of the
// code, ljmc_ty = "@@" + 零件简码, wbdm = "@@" + 五笔代码, kcsl as typed, the four prices as their
// boxes show them, whole (fmt::shownPrice: "12.50", a proposed "1.2375" as it is) beside their
// "0.00" twins, the two amounts (× quantity) "0.00" computed from those same prices, the stock
// limits (typed, else the settings kcsx / kcxx, else "100" / "1") and who wrote it when. Throws
// Error like checkPartRecord. `stored`: the row the record was read from, when it is written back
// there. A quantity or price handed back as stored (nobody typed over it) keeps its stored text to
// the last decimal ("21.117", "2.64495"); its twin and the amounts are computed from every decimal
// of it, each rounded once.
Params partRecordValues(const Session& session, const PartRecord& r, const Row* stored = nullptr);

// A stock row (vm64_xsgl_xsd) as a part record (search codes without "@@").
PartRecord partRecordOf(const Row& row);

// The stock record dialog's save (mode "kc_xg"): writes the log "库存查询(修改)" and overwrites the
// stock row `id` with the record as typed. Throws Error when the record fails its checks or the
// row no longer exists.
void updateStockRecord(const Session& session, qint64 id, const PartRecord& r);

}  // namespace stock
}  // namespace kv
