#include "stockin/stockinprint.h"

#include "db/database.h"

namespace kv::stockin {

namespace {

const QString kVatInvoice = QStringLiteral("增值税发票");

BillPrintLine lineFrom(const Row& r, bool isReturn) {
    BillPrintLine l;
    l.xh = r.text(QStringLiteral("xh"));
    l.ljdh = r.text(QStringLiteral("ljdh"));
    l.ljmc = r.text(QStringLiteral("ljmc"));
    l.cx = r.text(QStringLiteral("cx"));
    l.cd = r.text(QStringLiteral("cd"));
    l.dw = r.text(QStringLiteral("dw"));
    l.kw = r.text(QStringLiteral("kw"));
    if (isReturn) {
        l.kcsl = r.text(QStringLiteral("sl"));
        l.ckjj = r.text(QStringLiteral("thdj"));
        l.ckjj_px = r.text(QStringLiteral("thdj_px"));
        l.jh_zje = r.text(QStringLiteral("thdj_hj"));
        l.jh_zje_px = r.text(QStringLiteral("thdj_hj_px"));
    } else {
        l.kcsl = r.text(QStringLiteral("kcsl"));
        l.ckjj = r.text(QStringLiteral("ckjj"));
        l.ckjj_px = r.text(QStringLiteral("ckjj_px"));
        l.jh_zje = r.text(QStringLiteral("jh_zje"));
        l.jh_zje_px = r.text(QStringLiteral("jh_zje_px"));
    }
    l.bhsj_px = r.text(QStringLiteral("bhsj_px"));
    l.bhse_px = r.text(QStringLiteral("bhse_px"));
    l.se_px = r.text(QStringLiteral("se_px"));
    l.hsdj_px = r.text(QStringLiteral("hsdj_px"));
    return l;
}

}  // namespace

bool BillPrintData::isVat() const { return fplx == kVatInvoice; }

std::vector<BillPrintLine> readStockInPrintLines(Database& db, const QString& number) {
    std::vector<BillPrintLine> out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh "
                                                 "ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":dh"), number}}))
        out.push_back(lineFrom(r, false));
    return out;
}

std::vector<BillPrintLine> readReturnPrintLines(Database& db, const QString& number) {
    std::vector<BillPrintLine> out;
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :dh "
                                                 "ORDER BY CAST(xh AS NUMERIC), id"),
                                  {{QStringLiteral(":dh"), number}}))
        out.push_back(lineFrom(r, true));
    return out;
}

SupplierBank readSupplierBank(Database& db, const QString& wldw) {
    SupplierBank b;
    const auto row = db.selectOne(QStringLiteral("SELECT sh, khzh, khyh FROM kv_khgl_gysda WHERE khmc = :mc "
                                                 "ORDER BY id LIMIT 1"),
                                  {{QStringLiteral(":mc"), wldw}});
    if (row) {
        b.sh = row->text(QStringLiteral("sh"));
        b.khzh = row->text(QStringLiteral("khzh"));
        b.khyh = row->text(QStringLiteral("khyh"));
    }
    return b;
}

void sumTaxTotals(BillPrintData& data) {
    data.bhse_hj = Money();
    data.se_hj = Money();
    for (const BillPrintLine& l : data.lines) {
        data.bhse_hj += Money::parseOr(l.bhse_px);
        data.se_hj += Money::parseOr(l.se_px);
    }
}

BillPrintData readStockInBillPrint(Database& db, const QString& number) {
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), number}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(number));
    BillPrintData d;
    d.kind = BillPrintData::Kind::StockIn;
    d.vm_dh = h->text(QStringLiteral("vm_dh"));
    d.wldw = h->text(QStringLiteral("wldw"));
    d.lxdh = h->text(QStringLiteral("lxdh"));
    d.vm_rq = h->text(QStringLiteral("vm_rq"));
    d.fkfs = h->text(QStringLiteral("vm_fkfs"));
    d.fplx = h->text(QStringLiteral("vm_fplx"));
    d.fph = h->text(QStringLiteral("vm_fph"));
    d.zy = h->text(QStringLiteral("zy"));
    d.vm_ywy = h->text(QStringLiteral("vm_ywy"));
    d.vm_pjzje = h->text(QStringLiteral("vm_pjzje"));
    d.vm_yf = h->text(QStringLiteral("vm_yf"));
    d.vm_yhje = h->text(QStringLiteral("vm_yhje"));
    d.vm_yfje = h->text(QStringLiteral("vm_yfje"));
    d.bank = readSupplierBank(db, d.wldw);
    d.lines = readStockInPrintLines(db, number);
    sumTaxTotals(d);
    return d;
}

BillPrintData readReturnBillPrint(Database& db, const QString& number, const QString& currentUser) {
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), number}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(number));
    BillPrintData d;
    d.kind = BillPrintData::Kind::Return;
    d.vm_dh = h->text(QStringLiteral("vm_dh_th"));
    d.wldw = h->text(QStringLiteral("wldw"));
    d.lxdh = h->text(QStringLiteral("lxdh"));
    d.vm_rq = h->text(QStringLiteral("vm_rq"));
    d.fkfs = h->text(QStringLiteral("vm_fkfs"));
    d.fplx = h->text(QStringLiteral("vm_fplx"));
    d.zy = h->text(QStringLiteral("vm_zy"));
    d.vm_ywy = currentUser;
    d.vm_pjzje = QStringLiteral("0");
    d.vm_yf = QStringLiteral("0");
    d.vm_yhje = QStringLiteral("0");
    d.vm_yfje = h->text(QStringLiteral("kv_ytje"));
    d.bank = readSupplierBank(db, d.wldw);
    d.lines = readReturnPrintLines(db, number);
    sumTaxTotals(d);
    return d;
}

}  // namespace kv::stockin
