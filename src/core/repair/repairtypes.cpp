/*
 * Holds the line table names and the money arithmetic shared by orders and estimates.
 * computeOrderAmounts() and billedTotals() follow one pattern: round each part to cents, form the
 * base, then round the tax taken from it. taxRate() turns the typed text into the multiplier that
 * both expect.
 */
#include "repair/repairtypes.h"

namespace kv::repair {

QString lineTable(LineKind kind) {
    switch (kind) {
        case LineKind::Labour: return QStringLiteral("kv_wxgl_wxd_wxxm");
        case LineKind::Parts: return QStringLiteral("kv_wxgl_wxd_wxpj");
        case LineKind::Other: return QStringLiteral("kv_wxgl_wxd_qtxm");
    }
    return QStringLiteral("kv_wxgl_wxd_wxxm");
}

QStringList titleSortFields(LineKind kind) {
    switch (kind) {
        case LineKind::Labour: return {QStringLiteral("wxxmbm"), QStringLiteral("wxxmmc")};
        case LineKind::Parts: return {QStringLiteral("ljdh"), QStringLiteral("ljmc")};
        case LineKind::Other: return {QStringLiteral("qtxmdm"), QStringLiteral("qtxmmc")};
    }
    return {};
}

Money taxRate(const QString& text, const QString& action) {
    if (text.trimmed().isEmpty()) return {};
    const auto rate = Money::parse(text.trimmed());
    // The error carries the field name se_z along with the message, and `action` completes its
    // sentence.
    if (!rate) throw Error(QStringLiteral("【税金率】“%1”不是数字，不能%2！").arg(text.trimmed(), action), QStringLiteral("se_z"));
    return *rate;
}

OrderAmounts computeOrderAmounts(Money gsf, Money clf, Money wjgf, Money qtfy, Money yhje, Money rate, Money ssje) {
    OrderAmounts a;
    a.gsf = gsf.rounded(2);
    a.clf = clf.rounded(2);
    a.wjgf = wjgf.rounded(2);
    a.qtfy = qtfy.rounded(2);
    a.yhje = yhje.rounded(2);
    a.rate = rate;
    a.base = a.gsf + a.clf + a.wjgf + a.qtfy - a.yhje;
    // Tax is rounded before it is added, so the printed figures add up exactly: base 33.33 at rate
    // 0.17 gives 5.6661, kept as 5.67, and ysje 39.00. With 30.00 paid, sqje is 9.00.
    a.se = (a.base * rate).rounded(2);
    a.ysje = a.base + a.se;  // base x (1 + rate), to the cent
    a.ssje = ssje.rounded(2);
    a.sqje = a.ysje - a.ssje;
    return a;
}

Money paidFor(const QString& method, Money due) { return method.trimmed() == kOnAccount ? Money() : due; }

BilledTotals billedTotals(const LineSums& sums, Money wjgf, Money yhje, Money rate) {
    BilledTotals t;
    t.gsf = sums.gsfBilled.rounded(2);
    t.clf = sums.clfBilled.rounded(2);
    t.qtfy = sums.qtfyBilled.rounded(2);
    t.wjgf = wjgf.rounded(2);
    t.yhje = yhje.rounded(2);
    const Money base = t.wjgf + t.gsf + t.clf + t.qtfy - t.yhje;
    t.se = (base * rate).rounded(2);
    t.total = base + t.se;
    return t;
}

}  // namespace kv::repair
