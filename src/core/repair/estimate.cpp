#include "repair/estimate.h"

#include "db/amountsql.h"
#include "repair/repairorder.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "text/amountinwords.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::repair {

namespace {

const QString kHeader = QStringLiteral("kv_wxgl_wxd");

void put(Params& p, const char* column, const QString& value) { p.insert(QString::fromLatin1(column), value); }

void putAmount(Params& p, const char* column, Money m) {
    put(p, column, fmt::amount(m));
    put(p, QByteArray(column).append("_px").constData(), fmt::px(m));
}

// The vehicle block of an estimate in the form the repair order's rules take it.
OrderHeader vehicleOf(const EstimateHeader& h) {
    OrderHeader o;
    o.cphm = h.cphm.trimmed();
    o.cphm_ty = h.cphm_ty.trimmed();
    o.khmc = h.khmc.trimmed();
    o.khmc_ty = h.khmc_ty.trimmed();
    o.khdm = h.khdm.trimmed();
    o.lxr = h.lxr.trimmed();
    o.lxr_ty = h.lxr_ty.trimmed();
    o.lxdh = h.lxdh.trimmed();
    o.gsdz = h.gsdz.trimmed();
    o.yb = h.yb.trimmed();
    o.cx = h.cx.trimmed();
    o.yc = h.yc.trimmed();
    o.lc = h.lc.trimmed();
    o.fdjh = h.fdjh.trimmed();
    o.dpvin = h.dpvin.trimmed();
    o.bsxh = h.bsxh.trimmed();
    o.jclr = h.jclr.trimmed();
    return o;
}

// Issues the parts lines of an order from stock: each normal line with a stock row lowers that
// row by its quantity (arithmetic in SQL) and holds what it took in `kc_sl`.
void issueParts(Database& db, const QString& order) {
    QSqlQuery held = db.prepare(QStringLiteral("UPDATE kv_wxgl_wxd_wxpj SET kc_sl = :held WHERE id = :id"));
    for (const Row& line : db.select(QStringLiteral("SELECT id, glid, ljdh, ljmc, sl, kdd_bs, hw FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh "
                                                    "ORDER BY id"),
                                     {{QStringLiteral(":dh"), order}})) {
        const qint64 glid = line.text(QStringLiteral("glid")).trimmed().toLongLong();
        // A quantity that is no number takes nothing from stock silently: the conversion stops.
        const Money qty = amountsql::partFigure(line, QStringLiteral("sl"), QStringLiteral("数量"), QStringLiteral("转维修单"));
        const bool normal = line.text(QStringLiteral("kdd_bs")) == QStringLiteral("否");
        const bool urgent = line.text(QStringLiteral("hw")) == kUrgentLocation;
        Money holds;
        // A stock quantity that is no number stops the conversion too, named; never made empty.
        if (normal && !urgent && glid > 0 && !qty.isZero())
            if (moveStock(db, glid, -qint64(qty.tenThousandths()), QStringLiteral("转维修单")) > 0) holds = qty;  // a stock row that is gone holds nothing
        held.bindValue(QStringLiteral(":held"), fmt::amount(holds));
        held.bindValue(QStringLiteral(":id"), line.id());
        Database::run(held);
    }
}

}  // namespace

Money estimateAmount(const LineSums& s, Money wjgf) { return s.gsf + s.clf + wjgf + s.qtfy; }

Money estimateSheetTotal(const LineSums& s, Money wjgf) { return s.billedTotal() + wjgf; }

QString EstimateRules::newNumber() { return reserveDocNumber(s_, DocKind::GJ); }

LineSums EstimateRules::sums(const QString& number, const QString& action) const { return readSums(s_.conn(), number, action); }

int EstimateRules::lines(const QString& number) const { return lineCount(s_.conn(), number); }

void EstimateRules::writeHeader(Database& db, const QString& number, const EstimateHeader& h, const LineSums& s, bool finish) {
    const QString n = number.trimmed();
    const Row head = requireHeader(db, n);
    // An estimate has no discount, receipt nor tax: what it stores is the lines and the extra work.
    limits::requireStored(figuresOf(computeOrderAmounts(s.gsf, s.clf, h.wjgf, s.qtfy, Money(), Money(), Money()), s));
    const QDateTime now = s_.clock().now();
    Params v;
    put(v, "save_bs", QStringLiteral("1"));
    // An estimate that became an order keeps saying so.
    if (head.text(QStringLiteral("zwxdh")).isEmpty()) put(v, "dqzt", kStateEstimate);
    put(v, "kdrq", h.kdrq);
    put(v, "jiaocherq", h.jiaocherq);
    for (const auto& [c, value] :
         {std::pair{"cphm", h.cphm}, {"khmc", h.khmc}, {"khdm", h.khdm}, {"lxr", h.lxr}, {"lxdh", h.lxdh}, {"jclr", h.jclr},
          {"gsdz", h.gsdz}, {"yb", h.yb}, {"cx", h.cx}, {"yc", h.yc}, {"lc", h.lc}, {"fdjh", h.fdjh}, {"dpvin", h.dpvin},
          {"bsxh", h.bsxh}})
        put(v, c, value.trimmed());
    put(v, "cphm_ty", h.cphm_ty.trimmed().isEmpty() ? shortCode(h.cphm.trimmed()) : h.cphm_ty.trimmed());
    put(v, "khmc_ty", h.khmc_ty.trimmed().isEmpty() ? shortCode(h.khmc.trimmed()) : h.khmc_ty.trimmed());
    put(v, "lxr_ty", h.lxr_ty.trimmed().isEmpty() ? shortCode(h.lxr.trimmed()) : h.lxr_ty.trimmed());
    putAmount(v, "gsf", s.gsf);
    putAmount(v, "gsf_kd", s.gsfBilled);
    putAmount(v, "clf", s.clf);
    putAmount(v, "clf_kd", s.clfBilled);
    putAmount(v, "clf_cbj", s.clfCost);
    putAmount(v, "wjgf", h.wjgf);
    putAmount(v, "qtfy", s.qtfy);
    put(v, "qtfy_kd", fmt::amount(s.qtfyBilled));
    putAmount(v, "yhje", Money());
    putAmount(v, "ysje", estimateAmount(s, h.wjgf));
    putAmount(v, "ssje", Money());
    putAmount(v, "sqje", Money());
    put(v, "kdzje", fmt::px(s.billedTotal()));
    put(v, "kdzje_px", fmt::px(s.billedTotal()));
    put(v, "vm_name", s_.login().currentUser);
    put(v, "vm_rq", fmt::date(now.date()));
    put(v, "vm_sj", fmt::time(now.time()));
    if (finish) put(v, "kd", QStringLiteral("1"));
    db.updateRow(kHeader, head.id(), v);
    RepairOrderRules(s_).addVehicle(vehicleOf(h));
}

LineSums EstimateRules::save(const QString& number, const EstimateHeader& h) {
    Database& db = s_.conn();
    Transaction tx(db);
    const LineSums s = readSums(db, number, QStringLiteral("保存"));
    writeHeader(db, number, h, s, false);
    tx.commit();
    return s;
}

Status EstimateRules::checkFinish(const EstimateHeader& h) {
    if (h.cphm.trimmed().isEmpty()) return Status::fail(QStringLiteral("【车牌号码】不能为空！"), QStringLiteral("cphm"));
    if (!fmt::parseDate(h.kdrq).isValid()) return Status::fail(QStringLiteral("【开单日期】不能为空！"), QStringLiteral("kdrq"));
    return Status::ok();
}

LineSums EstimateRules::finish(const QString& number, const EstimateHeader& h) {
    if (const Status st = checkFinish(h); !st) throw st.error();
    Database& db = s_.conn();
    Transaction tx(db);
    const LineSums s = readSums(db, number, QStringLiteral("估价"));
    if (s.lines() == 0) throw Error(QStringLiteral("估价单【%1】没有任何项目，不能估价！").arg(number.trimmed()));
    writeHeader(db, number, h, s, true);
    tx.commit();
    return s;
}

void EstimateRules::voidEstimate(const QString& number) {
    Database& db = s_.conn();
    const Params p{{QStringLiteral(":dh"), number.trimmed()}};
    Transaction tx(db);
    for (const char* table : {"kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm", "kv_wxgl_wxd"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), p);
    tx.commit();
}

bool EstimateRules::abandon(const QString& number) {
    Database& db = s_.conn();
    const QString n = number.trimmed();
    Transaction tx(db);
    if (lineCount(db, n) > 0) return false;
    const int gone = db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
    tx.commit();
    return gone > 0;
}

std::optional<StoredEstimate> EstimateRules::read(const QString& number) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                       {{QStringLiteral(":dh"), number.trimmed()}});
    if (!r) return std::nullopt;
    auto t = [&](const char* c) { return r->text(QString::fromLatin1(c)); };
    StoredEstimate e;
    e.number = t("vm_dh");
    e.kd = t("kd");
    e.save_bs = t("save_bs");
    e.dqzt = t("dqzt");
    e.vm_name = t("vm_name");
    e.zwxdh = t("zwxdh");
    readRepairHeader(*r, e.header);
    return e;
}

RepairSheetLabels EstimateRules::sheetLabels(const QString& number, const EstimateHeader& h, const LineSums& s) const {
    RepairSheetLabels l;
    l.dh = number.trimmed();
    l.dw = h.khmc.trimmed();
    l.lxdh = h.lxdh.trimmed();
    l.khdz = h.gsdz.trimmed();
    l.lxr = h.lxr.trimmed();
    l.khdm = h.khdm.trimmed();
    l.cphm = h.cphm.trimmed();
    l.fdjh = h.fdjh.trimmed();
    l.cx = h.cx.trimmed();
    l.lc = h.lc.trimmed();
    l.dph = h.dpvin.trimmed();
    l.yc = h.yc.trimmed();
    l.bsxh = h.bsxh.trimmed();
    l.jiaocherq = h.jiaocherq;
    l.kdrq = h.kdrq;
    l.gsf = fmt::px(s.gsfBilled);
    l.clf = fmt::px(s.clfBilled);
    l.qtfy = fmt::px(s.qtfyBilled);
    l.wjgf = fmt::px(h.wjgf);
    const Money total = estimateSheetTotal(s, h.wjgf);
    l.hjje = fmt::px(total);
    l.rmbdx = amountInWords(total);
    return l;
}

QString EstimateRules::convert(const QString& number, const EstimateHeader* onScreen) {
    Database& db = s_.conn();
    const QString gj = number.trimmed();
    Transaction tx(db);
    if (onScreen) writeHeader(db, gj, *onScreen, readSums(db, gj, QStringLiteral("转维修单")), false);
    const std::optional<StoredEstimate> est = read(gj);
    if (!est || !isEstimateNumber(gj)) throw Error(QStringLiteral("估价单【%1】已不存在，不能转维修单！").arg(gj));
    // Estimates copied into an order by an earlier version of the program stay as they were.
    if (est->converted())
        throw Error(QStringLiteral("估价单【%1】已转成维修单【%2】，不能重复转换！").arg(gj, est->zwxdh));
    if (lineCount(db, gj) == 0) throw Error(QStringLiteral("估价单【%1】没有任何项目，不能转维修单！").arg(gj));

    // The estimate becomes the order in place: its header and lines take the order's number (made
    // under the write lock this transaction holds), so no row keeps the estimate's number.
    const QString wx = nextDocNumber(s_, DocKind::WX);
    const Params renumber{{QStringLiteral(":wx"), wx}, {QStringLiteral(":gj"), gj}};
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd SET vm_dh = :wx, kd = '0', save_bs = '1', dqzt = '%1' WHERE vm_dh = :gj")
                .arg(kStateDispatched),
            renumber);
    for (LineKind k : {LineKind::Labour, LineKind::Parts, LineKind::Other})
        db.exec(QStringLiteral("UPDATE %1 SET vm_dh = :wx, kd = '0' WHERE vm_dh = :gj").arg(lineTable(k)), renumber);
    // Whatever else names the estimate follows it: urgent-part and payment records (an estimate
    // normally has none) and the complaints that give it as their repair order.
    for (const char* table : {"vm64_xsgl_xsd_jj", "kv_wxgl_cwgl_wxjsjl"})
        db.exec(QStringLiteral("UPDATE %1 SET vm_dh = :wx WHERE vm_dh = :gj").arg(QLatin1String(table)), renumber);
    db.exec(QStringLiteral("UPDATE kv_wxgl_tsgl SET wxdh = :wx WHERE wxdh = :gj"), renumber);
    issueParts(db, wx);

    // The order as a saved order in state 派工, begun today, at the tax rate a new order window
    // chooses (the first of the list), so the window shows and computes what is stored.
    RepairOrderRules orders(s_);
    const EstimateHeader& h = est->header;
    OrderHeader o = vehicleOf(h);
    const QString today = fmt::date(s_.clock().today());
    o.dqzt = kStateDispatched;
    o.kdrq = today;
    o.jcrq = today;
    o.jiaocherq = fmt::parseDate(h.jiaocherq).isValid() ? h.jiaocherq : today;
    o.wjgf = h.wjgf;
    o.se_z = orders.list(OrderList::TaxRate).value(0, QStringLiteral("0"));
    o.scwxrq_lc = orders.lastVisit(o.cphm).value_or(QString());
    orders.save(wx, o);
    tx.commit();
    return wx;
}

}  // namespace kv::repair
