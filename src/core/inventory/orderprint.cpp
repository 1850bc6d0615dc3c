/*
 * Gathers a stored order into the stock-in bill's print structure: header first, then the
 * supplier's bank data found through the header's `wldw`, then the lines with their tax sums.
 */
#include "inventory/orderprint.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "text/money.h"

namespace kv::inventory {

stockin::BillPrintData readOrderPrint(Database& db, const QString& number) {
    const QString n = number.trimmed();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), n}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(n));
    stockin::BillPrintData d = stockin::readBillPrintHeader(*h);
    // Replaces whatever the header reader put into `vm_yfje`: an order prints its goods total
    // there.
    d.vm_yfje = d.vm_pjzje;
    d.bank = stockin::readSupplierBank(db, d.wldw);
    bool first = true;
    bool split = false;
    for (const Row& l : db.select(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL), id"),
                                  {{QStringLiteral(":dh"), n}})) {
        const stockin::BillPrintLine p = stockin::stockInPrintLineOf(l);
        // Only the first line decides whether the order carries a tax split; without one both sums
        // keep their initial values, and the lines are still printed.
        if (first) split = !p.bhse_px.isEmpty();
        first = false;
        if (split) {
            // The printed tax split never counts a figure that is no number as 0: the print stops.
            d.bhse_hj += amountsql::partFigure(l, QStringLiteral("bhse_px"), QStringLiteral("不含税额"), QStringLiteral("打印"));
            d.se_hj += amountsql::partFigure(l, QStringLiteral("se_px"), QStringLiteral("税额"), QStringLiteral("打印"));
        }
        d.lines.push_back(p);
    }
    return d;
}

}  // namespace kv::inventory
