#include "inventory/orderprint.h"

#include "db/database.h"
#include "text/money.h"

namespace kv::inventory {

stockin::BillPrintData readOrderPrint(Database& db, const QString& number) {
    const QString n = number.trimmed();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), n}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(n));
    stockin::BillPrintData d = stockin::readBillPrintHeader(*h);
    d.vm_yfje = d.vm_pjzje;
    d.bank = stockin::readSupplierBank(db, d.wldw);
    bool first = true;
    bool split = false;
    for (const Row& l : db.select(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL), id"),
                                  {{QStringLiteral(":dh"), n}})) {
        const stockin::BillPrintLine p = stockin::stockInPrintLineOf(l);
        if (first) split = !p.bhse_px.isEmpty();
        first = false;
        if (split) {
            d.bhse_hj += Money::parseOr(p.bhse_px);
            d.se_hj += Money::parseOr(p.se_px);
        }
        d.lines.push_back(p);
    }
    return d;
}

}  // namespace kv::inventory
