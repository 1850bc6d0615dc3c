#include "repair/repairprint.h"

#include "repair/repairtypes.h"
#include "text/amountinwords.h"
#include "text/formats.h"

namespace kv::repair {

namespace {

std::vector<Row> lines(Database& db, LineKind kind, const QString& number, bool normalOnly, const QString& order) {
    return db.select(QStringLiteral("SELECT * FROM %1 WHERE vm_dh = :dh%2 ORDER BY %3")
                         .arg(lineTable(kind), normalOnly ? QStringLiteral(" AND kdd_bs = '否'") : QString(), order),
                     {{QStringLiteral(":dh"), number.trimmed()}});
}

}  // namespace

RepairSheetLines readSheetLines(Database& db, RepairSheet sheet, const QString& number) {
    const QString byXh = QStringLiteral("CAST(xh AS INTEGER), id");
    const QString byWdd = QStringLiteral("CAST(xh_wdd AS INTEGER), id");
    RepairSheetLines l;
    switch (sheet) {
        case RepairSheet::Settlement:
        case RepairSheet::Estimate:
        case RepairSheet::ShopSettlement: {
            const bool normal = sheet == RepairSheet::ShopSettlement;
            l.labour = lines(db, LineKind::Labour, number, normal, byXh);
            l.parts = lines(db, LineKind::Parts, number, normal, byXh);
            l.other = lines(db, LineKind::Other, number, normal, byXh);
            break;
        }
        case RepairSheet::CheckIn:
        case RepairSheet::Dispatch: l.labour = lines(db, LineKind::Labour, number, true, byWdd); break;
        case RepairSheet::PartsIssue: l.parts = lines(db, LineKind::Parts, number, true, byWdd); break;
    }
    return l;
}

std::optional<RepairSheetLabels> sheetLabelsFromHeader(Database& db, const QString& number, bool billed) {
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), number.trimmed()}});
    if (!h) return std::nullopt;
    auto t = [&](const char* c) { return h->text(QString::fromLatin1(c)); };
    auto m = [&](const char* c) { return Money::parseOr(t(c)); };
    RepairSheetLabels l;
    l.dh = t("vm_dh");
    l.dw = t("khmc");
    l.lxdh = t("lxdh");
    l.khdz = t("gsdz");
    l.lxr = t("lxr");
    l.khdm = t("khdm");
    l.cphm = t("cphm");
    l.fdjh = t("fdjh");
    l.cx = t("cx");
    l.jcrq = t("jcrq");
    l.lc = t("lc");
    l.dph = t("dpvin");
    l.yc = t("yc");
    l.jcr = t("jcry");
    l.bsxh = t("bsxh");
    l.jiaocherq = t("jiaocherq");
    l.scrqlc = t("scwxrq_lc");
    l.kdrq = t("kdrq");
    l.fkfs = t("vm_fkfs");
    l.fplx = t("vm_fplx");
    l.fph = t("vm_fph");
    LineSums s;
    s.gsf = m("gsf");
    s.clf = m("clf");
    s.qtfy = m("qtfy");
    s.gsfBilled = m("gsf_kd");
    s.clfBilled = m("clf_kd");
    s.qtfyBilled = m("qtfy_kd");
    BilledTotals b;
    if (billed) {
        b = billedTotals(s, m("wjgf"), m("yhje"), rateOf(t("se_z")));
    } else {
        const OrderAmounts a = computeOrderAmounts(s.gsf, s.clf, m("wjgf"), s.qtfy, m("yhje"), rateOf(t("se_z")), Money());
        b = {a.gsf, a.clf, a.qtfy, a.wjgf, a.yhje, a.se, a.ysje};
    }
    l.gsf = fmt::px(b.gsf);
    l.clf = fmt::px(b.clf);
    l.qtfy = fmt::px(b.qtfy);
    l.wjgf = fmt::px(b.wjgf);
    l.yhje = fmt::px(b.yhje);
    l.se = fmt::px(b.se);
    l.hjje = fmt::px(b.total);
    l.rmbdx = amountInWords(b.total);
    return l;
}

QString listStatement(const RepairListPrint& p) {
    QString order = p.order.trimmed();
    if (!order.isEmpty()) {
        QString column = order;
        QString dir;
        if (order.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            column = order.chopped(5).trimmed();
            dir = QStringLiteral(" DESC");
        }
        order = checkedIdentifier(column) + dir;
    }
    QString sql = p.sql;
    if (!order.isEmpty()) sql.replace(QStringLiteral("order by id desc"), QStringLiteral("order by ") + order);
    return sql;
}

}  // namespace kv::repair
