#include "inventory/orderprint.h"

#include "db/database.h"
#include "text/money.h"

namespace kv::inventory {

stockin::BillPrintData readOrderPrint(Database& db, const QString& number) {
    const QString n = number.trimmed();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), n}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(n));
    stockin::BillPrintData d;
    d.kind = stockin::BillPrintData::Kind::StockIn;
    d.vm_dh = n;
    d.wldw = h->text(QStringLiteral("wldw"));
    d.lxdh = h->text(QStringLiteral("lxdh"));
    d.vm_rq = h->text(QStringLiteral("vm_rq"));
    d.fkfs = h->text(QStringLiteral("vm_fkfs"));
    d.fplx = h->text(QStringLiteral("vm_fplx"));
    d.fph = h->text(QStringLiteral("vm_fph"));
    d.zy = h->text(QStringLiteral("zy"));
    d.vm_ywy = h->text(QStringLiteral("vm_ywy"));
    d.vm_pjzje = h->text(QStringLiteral("vm_pjzje"));
    d.vm_yfje = d.vm_pjzje;
    d.bank = stockin::readSupplierBank(db, d.wldw);
    bool first = true;
    bool split = false;
    for (const Row& l : db.select(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL), id"),
                                  {{QStringLiteral(":dh"), n}})) {
        auto t = [&l](const char* c) { return l.text(QString::fromLatin1(c)); };
        stockin::BillPrintLine p;
        p.xh = t("xh");
        p.ljdh = t("ljdh");
        p.ljmc = t("ljmc");
        p.cx = t("cx");
        p.cd = t("cd");
        p.dw = t("dw");
        p.kw = t("kw");
        p.kcsl = t("kcsl");
        p.ckjj = t("ckjj");
        p.ckjj_px = t("ckjj_px");
        p.jh_zje = t("jh_zje");
        p.jh_zje_px = t("jh_zje_px");
        p.bhsj_px = t("bhsj_px");
        p.bhse_px = t("bhse_px");
        p.se_px = t("se_px");
        p.hsdj_px = t("hsdj_px");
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
