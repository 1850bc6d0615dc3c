#pragma once

#include "db/database.h"
#include "db/listquery.h"
#include "text/money.h"

#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace sales {

// 直销入库: a part bought in at the counter while the customer waits, booked in one step onto
// the stock row it was chosen from: a posted stock-in bill (RK) of one line with the whole amount
// owed to the supplier, the stock row raised by the quantity and given the four prices typed.
// The window offers it only to a user with the right to post stock-in bills.
struct DirectStockIn {
    qint64 stockId = 0;
    QString sl;  // quantity; empty is 1; may be negative
    QString ckjj, lsjg, pfjg, tbjg;  // amount texts; the purchase price is required
    QString wldw;  // supplier, may stay empty
};

// A price from the purchase price and a price factor of the settings ("0.00"); "" when the
// factor is not set or the purchase price is not a number.
QString priceByFactor(const QString& ckjj, const QString& factor);

class DirectStockInRules {
public:
    explicit DirectStockInRules(const Session& session) : s_(session) {}

    // The RK number the next stock-in bill will get (shown; nothing is reserved).
    QString nextNumber() const;
    // 确定: line, posted header, stock row (quantity, four prices and its value jh_zje / jh_zje_px at
    // the new price) and the log row "入库单(直销入库)" together, all or nothing. The number is made
    // under the write lock, so it is the shown one unless another station took it meanwhile.
    // Returns the number used, nullopt when the stock row no longer exists (nothing written).
    // Throws Error: empty purchase price ("进货单价不能为空！", field `ckjj`), a number that is not one.
    std::optional<QString> post(const DirectStockIn& in);

private:
    const Session& s_;
};

// --- 零件参考价格: the reference prices of every account set, in the main database ---
struct ReferencePriceSearch {
    bool exact = false;  // 精确查询; else 模糊查询
    QString khmc, ljdh, ljmc;
};
// The shared price table kv_jbxx_ljckje_all on the main database's connection; no order of its
// own (entry order until a title is clicked).
std::unique_ptr<ListQuery> referencePriceQuery(Database& connAll);
// Each non-empty box adds a condition. Exact: customer and code equal the text; the name, its
// ShortCode or its WubiCode equal the text as typed (codes without regard to letter case).
// Fuzzy: each contains the text.
Filter referencePriceFilter(const ReferencePriceSearch& s);

}  // namespace sales
}  // namespace kv
