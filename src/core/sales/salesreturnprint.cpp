#include "sales/salesreturnprint.h"

#include "db/database.h"
#include "db/rowfields.h"

namespace kv::sales {

std::vector<SalesReturnPrintLine> readSalesReturnPrintLines(Database& db, const QString& number) {
    std::vector<SalesReturnPrintLine> out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :th ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":th"), number.trimmed()}})) {
        SalesReturnPrintLine l;
        for (auto [field, target] :
             {std::pair{"xh", &l.xh}, {"ljdh", &l.ljdh}, {"ljmc", &l.ljmc}, {"cx", &l.cx}, {"cd", &l.cd}, {"dw", &l.dw}, {"kw", &l.kw},
              {"sl", &l.sl}, {"thdj", &l.thdj}, {"thdj_px", &l.thdj_px}, {"thdj_hj", &l.thdj_hj}, {"thdj_hj_px", &l.thdj_hj_px},
              {"bhsj_px", &l.bhsj_px}, {"bhse_px", &l.bhse_px}, {"se_px", &l.se_px}, {"hsdj_px", &l.hsdj_px}})
            *target = r.text(QString::fromLatin1(field));
        out.push_back(l);
    }
    return out;
}

SalesReturnPrintData readSalesReturnPrint(Database& db, const QString& number, const QString& currentUser) {
    const QString n = number.trimmed();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :th ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":th"), n}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(n));
    SalesReturnPrintData d;
    using D = SalesReturnPrintData;
    readTexts(*h, d, {{&D::vm_dh_th, "vm_dh_th"}, {&D::wldw, "wldw"}, {&D::lxdh, "lxdh"}, {&D::vm_rq, "vm_rq"}, {&D::fkfs, "vm_fkfs"},
                      {&D::fplx, "vm_fplx"}, {&D::zy, "vm_zy"}});
    d.handler = currentUser;
    d.refund = Money::parseOr(h->text(QStringLiteral("kv_ytje")));
    d.bank = readCustomerBank(db, d.wldw);
    d.lines = readSalesReturnPrintLines(db, n);
    for (const SalesReturnPrintLine& l : d.lines) {
        d.goods += Money::parseOr(l.bhse_px);
        d.tax += Money::parseOr(l.se_px);
    }
    return d;
}

}  // namespace kv::sales
