#include "sales/salesprint.h"

#include "db/database.h"
#include "db/rowfields.h"

namespace kv::sales {

Money SalesPrintData::total() const { return billed + Money::parseOr(freight) - Money::parseOr(discount); }

bool SalesPrintData::hasFreightRow() const {
    return !(Money::parseOr(freight).isZero() && Money::parseOr(discount).isZero());
}

std::vector<SalesPrintLine> readSalesPrintLines(Database& db, const QString& number) {
    std::vector<SalesPrintLine> out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":dh"), number.trimmed()}})) {
        SalesPrintLine l;
        for (auto [field, target] :
             {std::pair{"xh", &l.xh}, {"ljdh", &l.ljdh}, {"ljmc", &l.ljmc}, {"cx", &l.cx}, {"cd", &l.cd}, {"dw", &l.dw}, {"kw", &l.kw},
              {"sl", &l.sl}, {"kddj", &l.kddj}, {"kddj_px", &l.kddj_px}, {"kddj_hj", &l.kddj_hj}, {"kddj_hj_px", &l.kddj_hj_px},
              {"bhsj_px_kddj", &l.bhsj_px_kddj}, {"bhse_px_kddj", &l.bhse_px_kddj}, {"se_px_kddj", &l.se_px_kddj},
              {"kddj_px_zzs", &l.kddj_px_zzs}})
            *target = r.text(QString::fromLatin1(field));
        out.push_back(l);
    }
    return out;
}

CustomerBank readCustomerBank(Database& db, const QString& wldw) {
    CustomerBank b;
    const auto row = db.selectOne(QStringLiteral("SELECT sh, khzh, khyh FROM kv_khgl_khda WHERE khmc = :mc ORDER BY id LIMIT 1"),
                                  {{QStringLiteral(":mc"), wldw}});
    if (row) {
        b.sh = row->text(QStringLiteral("sh"));
        b.khzh = row->text(QStringLiteral("khzh"));
        b.khyh = row->text(QStringLiteral("khyh"));
    }
    return b;
}

SalesPrintData readSalesBillPrint(Database& db, const QString& number) {
    const QString n = number.trimmed();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), n}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(n));
    SalesPrintData d;
    using D = SalesPrintData;
    readTexts(*h, d, {{&D::vm_dh, "vm_dh"}, {&D::wldw, "wldw"}, {&D::lxdh, "lxdh"}, {&D::vm_rq, "vm_rq"}, {&D::fkfs, "vm_fkfs"},
                      {&D::fplx, "vm_fplx"}, {&D::fph, "kv_fph"}, {&D::zy, "kv_zy"}, {&D::vm_ywy, "vm_ywy"},
                      {&D::storedFreight, "kv_ysfy"}, {&D::storedDiscount, "kv_yhje"}, {&D::storedBilled, "kv_kdj"}});
    auto boxText = [&](const char* column) {
        const QString t = h->text(QString::fromLatin1(column)).trimmed();
        return Money::parseOr(t).rounded(2).text();
    };
    d.freight = boxText("kv_ysfy");
    d.discount = boxText("kv_yhje");
    d.bank = readCustomerBank(db, d.wldw);
    d.lines = readSalesPrintLines(db, n);
    for (const SalesPrintLine& l : d.lines) {
        d.billed += Money::parseOr(l.kddj_hj_px);
        d.billedExTax += Money::parseOr(l.bhse_px_kddj);
        d.billedTax += Money::parseOr(l.se_px_kddj);
    }
    return d;
}

}  // namespace kv::sales
