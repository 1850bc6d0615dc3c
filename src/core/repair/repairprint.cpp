/*
 * Gathers what a repair sheet prints: its line rows, its header labels with totals as text, and
 * the SQL of a sorted list. The functions share no state and can be called in any order; line rows
 * and labels meet only through the document number, which is trimmed before it is bound. Labels
 * take their totals from figures stored in the header row, not from the line rows, so lines
 * changed without saving the header leave the two apart.
 */
#include "repair/repairprint.h"

#include "db/amountsql.h"
#include "repair/repairtypes.h"
#include "text/amountinwords.h"
#include "text/formats.h"

namespace kv::repair {

namespace {

// `order` goes into the SQL as it stands, so pass only fixed text; the number is bound.
std::vector<Row> lines(Database& db, LineKind kind, const QString& number, bool normalOnly, const QString& order) {
    return db.select(QStringLiteral("SELECT * FROM %1 WHERE vm_dh = :dh%2 ORDER BY %3")
                         .arg(lineTable(kind), normalOnly ? QStringLiteral(" AND kdd_bs = '否'") : QString(), order),
                     {{QStringLiteral(":dh"), number.trimmed()}});
}

}  // namespace

RepairSheetLines readSheetLines(Database& db, RepairSheet sheet, const QString& number) {
    // The cast sorts by value: as text, "10" would come before "9". `id` settles equal numbers.
    const QString byXh = QStringLiteral("CAST(xh AS INTEGER), id");
    const QString byWdd = QStringLiteral("CAST(xh_wdd AS INTEGER), id");
    RepairSheetLines l;
    switch (sheet) {
        case RepairSheet::Settlement:
        case RepairSheet::Estimate:
        case RepairSheet::ShopSettlement: {
            // The shop sheet drops lines whose kdd_bs is not '否' but still sorts by xh, which
            // counts them too: of three lines with the second dropped, xh 1 and 3 remain.
            const bool normal = sheet == RepairSheet::ShopSettlement;
            l.labour = lines(db, LineKind::Labour, number, normal, byXh);
            l.parts = lines(db, LineKind::Parts, number, normal, byXh);
            l.other = lines(db, LineKind::Other, number, normal, byXh);
            break;
        }
        case RepairSheet::CheckIn:
        // The lists a sheet does not use stay empty.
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
    // The totals are computed from the stored figures: one that is no number stops the print,
    // naming the order and the column; it never prints as 0.
    auto m = [&](const char* c, const char* caption) {
        return amountsql::documentFigure(*h, QString::fromLatin1(c), QString::fromUtf8(caption), QStringLiteral("打印"));
    };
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
    const Money rate = m("se_z", "税金率");
    const Money wjgf = m("wjgf", "外加工费");
    const Money yhje = m("yhje", "优惠金额");
    BilledTotals b;
    // The billed way starts from the _kd figures, the other from the plain ones; outside work,
    // discount and rate are common to both.
    if (billed) {
        LineSums s;
        s.gsfBilled = m("gsf_kd", "开单工时费");
        s.clfBilled = m("clf_kd", "开单材料费");
        s.qtfyBilled = m("qtfy_kd", "其它项目开单费");
        b = billedTotals(s, wjgf, yhje, rate);
    } else {
        const Money gsf = m("gsf", "工时费");
        const Money clf = m("clf", "材料费");
        const Money qtfy = m("qtfy", "其它项目费");
        const OrderAmounts a = computeOrderAmounts(gsf, clf, wjgf, qtfy, yhje, rate, Money());
        // Filled by position, all of them amounts, so a swapped pair would still compile. Here
        // qtfy stands before wjgf, the reverse of the call above.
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
            // The five characters are the space and "DESC": "jcrq desc" gives column "jcrq" and
            // direction " DESC". An "ASC" is not split off.
            column = order.chopped(5).trimmed();
            dir = QStringLiteral(" DESC");
        }
        // A column name cannot be bound as a parameter, so it is checked before it joins the SQL.
        order = checkedIdentifier(column) + dir;
    }
    QString sql = p.sql;
    // The match is case-sensitive and exact; a statement without this very text keeps its own
    // order.
    if (!order.isEmpty()) sql.replace(QStringLiteral("order by id desc"), QStringLiteral("order by ") + order);
    return sql;
}

}  // namespace kv::repair
