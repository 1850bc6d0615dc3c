/*
 * Loads one saved bill into a SalesPrintData for the prints. readSalesBillPrint reads the header
 * first, because the invoice type found there decides through isVat whether the lines' tax split
 * is checked and summed; customer data and lines follow, and the billed sums are built from the
 * lines. A checked figure that is no number throws on the way, so a caller gets either the
 * complete data or an Error.
 */
#include "sales/salesprint.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "db/rowfields.h"

namespace kv::sales {

Money SalesPrintData::total() const { return billed + freight - discount; }

// Tests the two amounts one by one, not their difference: freight 5 and discount 5 cancel out in
// total but still need the row.
bool SalesPrintData::hasFreightRow() const { return !(freight.isZero() && discount.isZero()); }

namespace {

const QString kPrint = QStringLiteral("打印");

// The figures of a line the prints show or compute with, checked before anything is printed.
void checkLineFigures(const Row& r, bool vat) {
    static constexpr amountsql::FigureColumn plain[] = {
        {"sl", "数量"}, {"kddj", "开单单价"}, {"kddj_px", "开单单价"}, {"kddj_hj", "开单金额"}, {"kddj_hj_px", "开单金额"}};
    static constexpr amountsql::FigureColumn split[] = {
        {"bhsj_px_kddj", "不含税价"}, {"bhse_px_kddj", "不含税额"}, {"se_px_kddj", "税额"}, {"kddj_px_zzs", "含税单价"}};
    amountsql::checkPartFigures(r, plain, kPrint);
    if (vat) amountsql::checkPartFigures(r, split, kPrint);
}

}  // namespace

std::vector<SalesPrintLine> readSalesPrintLines(Database& db, const QString& number, bool vat) {
    std::vector<SalesPrintLine> out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":dh"), number.trimmed()}})) {
        checkLineFigures(r, vat);
        SalesPrintLine l;
        // The first pair names its type so that the list's element type can be deduced; the
        // pointers lead into l, which is new for each row.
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
    // When several customers share the name, the lowest id wins, which keeps repeated prints
    // alike.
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
    // The header's figures: the two boxes, and the billed amount the history reprint prints.
    auto figure = [&](const char* column, const char* caption) {
        return amountsql::documentFigure(*h, QString::fromLatin1(column), QString::fromUtf8(caption), kPrint);
    };
    // Only these amounts are rounded; storedFreight and storedDiscount keep the header's texts as
    // they were read.
    d.freight = figure("kv_ysfy", "运输费用").rounded(2);
    d.discount = figure("kv_yhje", "优惠金额").rounded(2);
    // Called for its check alone: storedBilled already holds the text, so the number itself is
    // dropped.
    figure("kv_kdj", "开单金额");
    d.bank = readCustomerBank(db, d.wldw);
    d.lines = readSalesPrintLines(db, n, d.isVat());
    for (const SalesPrintLine& l : d.lines) {
        // Adds the lines' two-decimal amounts, so the sum agrees with those texts: two lines of
        // 0.333, stored as 0.33, give 0.66 and not 0.67.
        d.billed += amountsql::partFigure(l.kddj_hj_px, l.ljdh, l.ljmc, QStringLiteral("开单金额"), kPrint);
        if (!d.isVat()) continue;
        d.billedExTax += amountsql::partFigure(l.bhse_px_kddj, l.ljdh, l.ljmc, QStringLiteral("不含税额"), kPrint);
        d.billedTax += amountsql::partFigure(l.se_px_kddj, l.ljdh, l.ljmc, QStringLiteral("税额"), kPrint);
    }
    return d;
}

}  // namespace kv::sales
