/*
 * Fills the tables that the statistics read, by plain inserts that pass by the posting rules of
 * the program. Headers and lines are written by separate calls and linked only by the document
 * number, so a test can build just the part it needs, but nothing keeps their sums in step. The
 * amounts that a test cares about are arguments, and the remaining columns get fixed texts that
 * searches can look for. All rows go into the one database of the session fixture held here.
 */
#pragma once

// Sales bills, quotations, sales returns and repair orders written straight into their tables as
// the sales and repair screens leave them, for the statistics.
#include "support/fixture.h"

#include "db/database.h"
#include "text/money.h"
#include "text/searchcodes.h"

namespace kv::test {

// Each instance has its own session fixture, and the reference from db() is good only as long as
// the instance lives. Amounts are passed as text and mostly parsed by Money, so they must be valid
// numbers: value() is taken without a check.
struct SalesShop {
    SessionFixture f;
    Database& db() { return f.db(); }

    // Gives the two-decimal form kept in the _px columns beside the plain amount, such as
    // "1000.00" for "1000".
    static QString px(const QString& t) { return Money::parse(t).value().fixed(2); }

    // A sales bill header (kd "1" settled unless told otherwise).
    qint64 bill(const QString& number, const QString& customer, const QString& date, const char* parts, const char* cost,
                const char* owed, const Params& extra = {}) {
        const QString P = QString::fromLatin1(parts), C = QString::fromLatin1(cost), O = QString::fromLatin1(owed);
        // Worked out here so that the three columns agree: parts 500 at cost 300 give a profit of
        // 200.
        const QString profit = (Money::parse(P).value() - Money::parse(C).value()).text();
        // Extra charge, discount and returned amount are "0", so both receivable columns equal the
        // parts amount. The received amount is what is not owed: with parts 500 and 200 owed,
        // kv_ssje is 300.
        Params r{{QStringLiteral("vm_dh"), number},          {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("vm_rq"), date},            {QStringLiteral("wldw"), customer},
                 {QStringLiteral("wldw_ty"), shortCode(customer)}, {QStringLiteral("khdh"), QStringLiteral("K01")},
                 {QStringLiteral("lxr"), QStringLiteral("张三")}, {QStringLiteral("lxr_ty"), QStringLiteral("@@ZS")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")}, {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")},
                 {QStringLiteral("vm_ywy"), QStringLiteral("小王")}, {QStringLiteral("vm_name"), QStringLiteral("admin")},
                 {QStringLiteral("kv_pjje"), P},             {QStringLiteral("kv_pjje_px"), px(P)},
                 {QStringLiteral("kv_cbj"), C},              {QStringLiteral("kv_cbj_px"), px(C)},
                 {QStringLiteral("kv_pjlr"), profit},        {QStringLiteral("kv_pjlr_px"), px(profit)},
                 {QStringLiteral("kv_ysfy"), QStringLiteral("0")}, {QStringLiteral("kv_yhje"), QStringLiteral("0")},
                 {QStringLiteral("kv_ysje"), P},             {QStringLiteral("kv_thje"), QStringLiteral("0")},
                 {QStringLiteral("kv_ysje_true"), P},        {QStringLiteral("kv_ssje"), (Money::parse(P).value() - Money::parse(O).value()).text()},
                 {QStringLiteral("kv_sqje"), O},             {QStringLiteral("kv_sqje_px"), px(O)}};
        // Entries in extra replace the defaults or add columns, and nothing is recalculated. A
        // test that changes kv_pjje this way must also pass kv_pjje_px and the other columns that
        // depend on it.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) r.insert(it.key(), it.value());
        return db().insertRow(QStringLiteral("vm64_xsgl_khzl"), r);
    }

    // A line of a sales bill: quantity, selling price, cost price.
    qint64 line(const QString& number, const QString& code, const QString& name, const char* qty, const char* price, const char* cost,
                const QString& kd = QStringLiteral("1"), const Params& extra = {}) {
        // Parsed first, so that the products below are made on decimal amounts and not on text.
        const Money q = Money::parse(QString::fromLatin1(qty)).value(), p = Money::parse(QString::fromLatin1(price)).value(),
                    c = Money::parse(QString::fromLatin1(cost)).value();
        // Line totals are rounded to four decimals before the profit is taken. Quantity 3 at price
        // 2.5 and cost 2 gives 7.5 and 6, so the profit is 1.5.
        const Money amount = (q * p).rounded(4), costAmount = (q * c).rounded(4);
        // Plain columns take text() and the _px columns fixed(2), so one total is stored both as
        // 7.5 and as 7.50. The selling price also fills kddj, which leaves no difference between
        // the two prices unless extra sets one.
        Params r{{QStringLiteral("vm_dh"), number},
                 {QStringLiteral("kd"), kd},
                 {QStringLiteral("ljdh"), code},
                 {QStringLiteral("ljdh_ty"), QStringLiteral("@@") + code},
                 {QStringLiteral("ljmc"), name},
                 {QStringLiteral("ljmc_ty"), shortCode(name)},
                 {QStringLiteral("wbdm"), QStringLiteral("@@WBX")},
                 {QStringLiteral("cx"), QStringLiteral("捷达")},
                 {QStringLiteral("cd"), QStringLiteral("一汽")},
                 {QStringLiteral("dw"), QStringLiteral("个")},
                 {QStringLiteral("kw"), QStringLiteral("A1")},
                 {QStringLiteral("sl"), q.text()},
                 {QStringLiteral("sxsj"), p.text()},
                 {QStringLiteral("sxsj_px"), p.fixed(2)},
                 {QStringLiteral("sxsj_hj"), amount.text()},
                 {QStringLiteral("sxsj_hj_px"), amount.fixed(2)},
                 {QStringLiteral("kddj"), p.text()},
                 {QStringLiteral("kddj_hj"), amount.text()},
                 {QStringLiteral("cbj"), c.text()},
                 {QStringLiteral("cbj_px"), c.fixed(2)},
                 {QStringLiteral("cbj_hj"), costAmount.text()},
                 {QStringLiteral("cbj_hj_px"), costAmount.fixed(2)},
                 {QStringLiteral("kv_pjlr"), (amount - costAmount).text()},
                 {QStringLiteral("kv_pjlr_px"), (amount - costAmount).fixed(2)}};
        // Applied last, so a value given by the test wins over a computed one; the totals stay as
        // computed above.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) r.insert(it.key(), it.value());
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"), r);
    }

    // A sales return header against `source`.
    qint64 salesReturn(const QString& number, const QString& source, const QString& customer, const QString& date, const char* due,
                       const char* owed, const QString& kd = QStringLiteral("1")) {
        // The due and owed amounts are stored exactly as passed, without parsing. The received
        // amount stays "0" whatever they are, and neither is compared with the return's lines or
        // with the source bill.
        return db().insertRow(QStringLiteral("vm64_xsgl_khzl_th"),
                              {{QStringLiteral("vm_dh_th"), number},
                               {QStringLiteral("vm_dh"), source},
                               {QStringLiteral("kd"), kd},
                               {QStringLiteral("vm_rq"), date},
                               {QStringLiteral("wldw"), customer},
                               {QStringLiteral("wldw_ty"), shortCode(customer)},
                               {QStringLiteral("khdh"), QStringLiteral("K01")},
                               {QStringLiteral("lxr"), QStringLiteral("李四")},
                               {QStringLiteral("lxr_ty"), QStringLiteral("@@LS")},
                               {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                               {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")},
                               {QStringLiteral("vm_name"), QStringLiteral("admin")},
                               {QStringLiteral("vm_zy"), QStringLiteral("质量问题")},
                               {QStringLiteral("kv_ytje"), QString::fromLatin1(due)},
                               {QStringLiteral("kv_ssje"), QStringLiteral("0")},
                               {QStringLiteral("kv_sqje"), QString::fromLatin1(owed)}});
    }

    // The default kd is "0" here but "1" for the return's header, so a test that needs settled
    // lines has to say so.
    qint64 returnLine(const QString& number, const QString& source, const QString& name, const char* qty, const char* price,
                      const QString& kd = QStringLiteral("0")) {
        // There is no cost argument: the unit cost is 1, which makes the cost total equal to the
        // quantity.
        const Money q = Money::parse(QString::fromLatin1(qty)).value(), p = Money::parse(QString::fromLatin1(price)).value();
        // The return price and the selling price are the same, and so are their totals: quantity 2
        // at 220 stores 440 in both, with a cost total of 2. The part code is the same for each
        // line, so tests tell lines apart by name.
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd_th"),
                              {{QStringLiteral("vm_dh_th"), number},
                               {QStringLiteral("vm_dh"), source},
                               {QStringLiteral("kd"), kd},
                               {QStringLiteral("ljdh"), QStringLiteral("P-1")},
                               {QStringLiteral("ljdh_ty"), QStringLiteral("@@P-1")},
                               {QStringLiteral("ljmc"), name},
                               {QStringLiteral("ljmc_ty"), shortCode(name)},
                               {QStringLiteral("wbdm"), QStringLiteral("@@WBX")},
                               {QStringLiteral("sl"), q.text()},
                               {QStringLiteral("thdj"), p.text()},
                               {QStringLiteral("thdj_hj"), (q * p).rounded(4).text()},
                               {QStringLiteral("sxsj"), p.text()},
                               {QStringLiteral("sxsj_hj"), (q * p).rounded(4).text()},
                               {QStringLiteral("cbj"), QStringLiteral("1")},
                               {QStringLiteral("cbj_hj"), q.text()}});
    }

    // A repair order (kd "1" settled unless told otherwise).
    qint64 order(const QString& number, const QString& plate, const QString& company, const QString& date, const char* receivable,
                 const char* owed, const Params& extra = {}) {
        // The labour fee of 100 is a fixed filler and is not part of any sum here: the receivable
        // is stored as passed. The codes for plate and company come from shortCode, so that
        // searches by code find the order, while the contact's code is a fixed text.
        Params r{{QStringLiteral("vm_dh"), number},
                 {QStringLiteral("kd"), QStringLiteral("1")},
                 {QStringLiteral("kdrq"), date},
                 {QStringLiteral("cphm"), plate},
                 {QStringLiteral("cphm_ty"), shortCode(plate)},
                 {QStringLiteral("khmc"), company},
                 {QStringLiteral("khmc_ty"), shortCode(company)},
                 {QStringLiteral("lxr"), QStringLiteral("王五")},
                 {QStringLiteral("lxr_ty"), QStringLiteral("@@WW")},
                 {QStringLiteral("khdm"), QStringLiteral("BD01")},
                 {QStringLiteral("wxfl"), QStringLiteral("保养")},
                 {QStringLiteral("jcry"), QStringLiteral("老赵")},
                 {QStringLiteral("cx"), QStringLiteral("桑塔纳")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")},
                 {QStringLiteral("gsf"), QStringLiteral("100")},
                 {QStringLiteral("ysje"), QString::fromLatin1(receivable)},
                 {QStringLiteral("ysje_px"), px(QString::fromLatin1(receivable))},
                 {QStringLiteral("sqje"), QString::fromLatin1(owed)}};
        // Lets a test set kd "0" for an open order or pad a method with blanks. The ysje_px column
        // does not follow a changed ysje.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) r.insert(it.key(), it.value());
        return db().insertRow(QStringLiteral("kv_wxgl_wxd"), r);
    }
    // Adds a labour line without touching the order's header. Both the commission and kd are left
    // to the caller, because the statistics count the commission of lines with kd "1" only.
    void labour(const QString& number, const char* xh, const char* commission, const char* kd) {
        db().insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"), {{QStringLiteral("vm_dh"), number},
                                                           {QStringLiteral("xh"), QString::fromLatin1(xh)},
                                                           {QStringLiteral("wxxmmc"), QStringLiteral("更换机油")},
                                                           {QStringLiteral("gsf"), QStringLiteral("60")},
                                                           {QStringLiteral("tcgz"), QString::fromLatin1(commission)},
                                                           {QStringLiteral("kd"), QString::fromLatin1(kd)}});
    }
    // The cost is the amount of the whole line, stored as passed beside a fixed quantity of 1.
    // Unlike labour, a part has no kd argument, and its cost counts in the statistics of a listed
    // order.
    void part(const QString& number, const char* xh, const char* cost) {
        db().insertRow(QStringLiteral("kv_wxgl_wxd_wxpj"), {{QStringLiteral("vm_dh"), number},
                                                           {QStringLiteral("xh"), QString::fromLatin1(xh)},
                                                           {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                                           {QStringLiteral("sl"), QStringLiteral("1")},
                                                           {QStringLiteral("ckje"), QString::fromLatin1(cost)}});
    }
    // Adds a line of the third kind, so that deleting an order can be checked in each of its line
    // tables. The amount does not change the header's receivable.
    void other(const QString& number, const char* xh, const char* amount) {
        db().insertRow(QStringLiteral("kv_wxgl_wxd_qtxm"), {{QStringLiteral("vm_dh"), number},
                                                           {QStringLiteral("xh"), QString::fromLatin1(xh)},
                                                           {QStringLiteral("qtxmmc"), QStringLiteral("洗车")},
                                                           {QStringLiteral("je"), QString::fromLatin1(amount)}});
    }

    // For statements that yield a single number. A result that is no number turns into 0 in
    // toInt(), so an expected 0 proves less than any other count.
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    // Returns the text of each action log row, oldest first, so a test can compare the whole list
    // and notice an entry too many as well as one missing.
    QStringList logs() {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) out << r.text(QStringLiteral("gnmk"));
        return out;
    }
};

}  // namespace kv::test
