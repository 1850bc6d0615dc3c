/*
 * Gathers what a print of a sales return shows: the header row first, then the customer's bank
 * data and the lines, and for a VAT invoice the sums of the tax split. Figures are checked while
 * they are read, so a text that is no number ends in an Error before the caller has anything to
 * print. Line values stay the stored texts; the refund and the two tax sums become Money.
 */
#include "sales/salesreturnprint.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "db/rowfields.h"
#include "returns/returnrules.h"

namespace kv::sales {

namespace {

const QString kPrint = QStringLiteral("打印");

// The figures of a line the prints show or compute with, checked before anything is printed.
void checkLineFigures(const Row& r, bool vat) {
    amountsql::checkPartFigures(r, returns::kPrintedLineFigures, kPrint);
    if (vat) amountsql::checkPartFigures(r, returns::kPrintedTaxSplit, kPrint);
}

}  // namespace

std::vector<SalesReturnPrintLine> readSalesReturnPrintLines(Database& db, const QString& number, bool vat) {
    std::vector<SalesReturnPrintLine> out;
    // The cast puts line "10" after "9", which a text order would not; id decides between equal
    // line numbers.
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :th ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":th"), number.trimmed()}})) {
        checkLineFigures(r, vat);
        SalesReturnPrintLine l;
        // The first entry spells out std::pair and so fixes the element type for the bare braces
        // after it.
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
    // Must come before the reads below: readCustomerBank needs `wldw`, and isVat() looks at
    // `fplx`.
    readTexts(*h, d, {{&D::vm_dh_th, "vm_dh_th"}, {&D::wldw, "wldw"}, {&D::lxdh, "lxdh"}, {&D::vm_rq, "vm_rq"}, {&D::fkfs, "vm_fkfs"},
                      {&D::fplx, "vm_fplx"}, {&D::zy, "vm_zy"}});
    d.handler = currentUser;
    d.refund = amountsql::figure(h->text(QStringLiteral("kv_ytje")), QStringLiteral("退货单号"), n, QStringLiteral("应退金额"), kPrint);
    d.bank = readCustomerBank(db, d.wldw);
    d.lines = readSalesReturnPrintLines(db, n, d.isVat());
    if (d.isVat())
        for (const SalesReturnPrintLine& l : d.lines) {
            d.goods += amountsql::partFigure(l.bhse_px, l.ljdh, l.ljmc, QStringLiteral("不含税额"), kPrint);
            d.tax += amountsql::partFigure(l.se_px, l.ljdh, l.ljmc, QStringLiteral("税额"), kPrint);
        }
    return d;
}

}  // namespace kv::sales
