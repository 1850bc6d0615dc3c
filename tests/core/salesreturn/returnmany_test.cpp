// A sales return of many lines: its posting costs the same statements for 10 lines as for 100, and
// lines that share a sales line, a stock row or an urgent-part record come out as they would line
// by line.
#include "salesreturnfixture.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using kv::sales::ReturnSettle;

namespace {

std::string show(const QString& text) { return text.toStdString(); }

// An urgent line (no stock row behind it) on a settled bill, with its urgent-part record.
qint64 urgentLine(ReturnShop& s, const QString& bill, int xh, const char* code, const char* sold) {
    const qint64 id = s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"),
                                       {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("xh"), QString::number(xh)},
                                        {QStringLiteral("glid"), QStringLiteral("0")}, {QStringLiteral("ljdh"), QString::fromLatin1(code)},
                                        {QStringLiteral("ljmc"), QStringLiteral("急件")}, {QStringLiteral("kw"), QStringLiteral("JJ**")},
                                        {QStringLiteral("sl"), QString::fromLatin1(sold)}, {QStringLiteral("sl_th"), QStringLiteral("0")},
                                        {QStringLiteral("sl_kts"), QString::fromLatin1(sold)}, {QStringLiteral("sxsj"), QStringLiteral("50")},
                                        {QStringLiteral("cbj"), QStringLiteral("30")}, {QStringLiteral("kv_pjlr"), QStringLiteral("40")}});
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), {{QStringLiteral("vm_dh"), bill},
                                                          {QStringLiteral("glid"), QString::number(id)},
                                                          {QStringLiteral("xssl"), QString::fromLatin1(sold)},
                                                          {QStringLiteral("kcsl"), QStringLiteral("0")}});
    return id;
}

// A copy of a return line under the same return: what a return taken over from another window
// can hold (the same sales line twice).
void copyLine(ReturnShop& s, qint64 returnLine, const char* xh) {
    auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), returnLine}});
    Params copy;
    for (int c = 0; c < row->record().count(); ++c)
        if (row->record().fieldName(c) != QStringLiteral("id")) copy.insert(row->record().fieldName(c), row->record().value(c));
    copy.insert(QStringLiteral("xh"), QString::fromLatin1(xh));
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd_th"), copy);
}

// A bill of `lines` lines, each of 2 at 20 from a stock row of its own (codes prefix + 0, 1 ...),
// settled on account.
QString billOfManyLines(ReturnShop& s, const QString& prefix, int lines) {
    QList<qint64> stock;
    for (int i = 0; i < lines; ++i)
        stock << s.stock(prefix + QString::number(i), QStringLiteral("配件%1").arg(i), QStringLiteral("5"), QStringLiteral("12.50"), QStringLiteral("20"));
    const QString bill = s.newBill();
    for (qint64 id : stock) s.sell(bill, id, QStringLiteral("2"), QStringLiteral("20"));
    sales::SalesHeader h = salesHeader(QStringLiteral("张记修理厂"), QStringLiteral("挂帐"));
    h.received = sales::receivedFor(h.fkfs, s.rules().lineTotals(bill).parts);
    s.rules().settle(bill, h);
    return bill;
}

}  // namespace

// 10 lines or 100 (with a line whose stock row is gone and an urgent line among them, the tax
// split, a set-off against the bill and a refund paid out): the same statements; on the server the
// very same texts, each prepared and planned once for returns of any length.
TEST(SalesReturnMany, StatementsDoNotGrowWithTheLines) {
    ReturnShop s;
    auto statementsFor = [&](int lines) {
        const QString prefix = QStringLiteral("P%1-").arg(lines);
        const QString bill = billOfManyLines(s, prefix, lines - 1);
        const qint64 urgent = urgentLine(s, bill, lines, "U1", "2");
        // The first part's stock row is gone since the sale.
        s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE ljdh = :c"), {{QStringLiteral(":c"), prefix + QStringLiteral("0")}});

        const QString n = s.newReturn();
        for (int xh = 1; xh < lines; ++xh) s.returns().addLine(n, s.lineOf(bill, xh), QStringLiteral("1"), QStringLiteral("20"));
        s.returns().addLine(n, urgent, QStringLiteral("1"), QStringLiteral("50"));
        sales::SalesReturnHeader rh = returnHeader(bill, QStringLiteral("现金"), Money::fromInt(10));
        rh.fplx = QStringLiteral("增值税发票");
        StatementLog log;
        const auto r = s.post(n, rh, ReturnSettle::Together);
        EXPECT_EQ(r.lines, lines);
        EXPECT_EQ(r.newStockRows, 1);
        EXPECT_EQ(r.settledWith, bill);
        EXPECT_TRUE(r.refundRecorded);
        // Every line did its part.
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh AND kv_sfth = '1'"), {{QStringLiteral(":dh"), bill}}),
                  lines - 1);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :n AND se_px IS NOT NULL"), {{QStringLiteral(":n"), n}}),
                  lines);
        EXPECT_EQ(s.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = :c"), {{QStringLiteral(":c"), prefix + QString::number(lines - 2)}}),
                  QStringLiteral("4"));
        EXPECT_EQ(s.text(QStringLiteral("SELECT xssl FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill}}), QStringLiteral("1"));
        return log.statements();
    };
    const QStringList few = statementsFor(10);
    const QStringList many = statementsFor(100);
    EXPECT_EQ(many.size(), few.size());
    EXPECT_LT(few.size(), 30);
    if (s.db().onServer()) {
        EXPECT_EQ(many, few);
    }
}

// On the server the posting's tax split of the lines, written just after they were entered, stays
// in the lines' own pages: no index entry is written anew for them.
TEST(SalesReturnMany, OnTheServerTheLinesTaxSplitIsWrittenInPlace) {
    ReturnShop s;
    if (!s.db().onServer()) GTEST_SKIP() << "the server's storage only";
    const QString bill = billOfManyLines(s, QStringLiteral("H"), 60);
    const QString n = s.newReturn();
    for (int xh = 1; xh <= 60; ++xh) s.returns().addLine(n, s.lineOf(bill, xh), QStringLiteral("1"), QStringLiteral("20"));
    sales::SalesReturnHeader rh = returnHeader(bill, QStringLiteral("挂帐"), Money());
    rh.fplx = QStringLiteral("增值税发票");
    Transaction outer(s.db());  // the counts below are the posting's, read before it ends
    s.post(n, rh, ReturnSettle::Alone);
    const auto r = s.db().selectOne(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = 'vm64_xsgl_xsd_kd_th'"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_upd")).toInt(), 60);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_hot_upd")).toInt(), 60);
    outer.commit();
}

// Lines that meet on one row, posted together, leave what line-by-line posting left: a sales line
// returned twice loses both profits, a stock row given back to twice takes both quantities, an
// urgent record sold out by the first line goes and the second finds nothing, and each line whose
// stock row is gone makes its own row, in line order.
TEST(SalesReturnMany, LinesThatShareARowComeOutAsLineByLine) {
    ReturnShop s;
    // A100 twice (2 and 1 at 20), B200 once (1 at 220), C300 twice (1 and 2 at 10) on one bill.
    const QString bill = s.settledBill({{s.a100, "2", "20"}, {s.a100, "1", "20"}, {s.b200, "1", "220"}, {s.c300, "1", "10"}, {s.c300, "2", "10"}},
                                       QStringLiteral("挂帐"));
    const qint64 urgent = urgentLine(s, bill, 6, "U1", "2");
    const qint64 other = urgentLine(s, bill, 7, "U2", "3");
    // C300's stock row is gone since the sale: both of its lines make a row of their own.
    s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.c300}});

    const QString n = s.newReturn();
    const qint64 first = s.returns().addLine(n, s.lineOf(bill, 1), QStringLiteral("1"), QStringLiteral("19.99"));
    s.returns().addLine(n, s.lineOf(bill, 2), QStringLiteral("1"), QStringLiteral("20"));
    s.returns().addLine(n, s.lineOf(bill, 3), QStringLiteral("1"), QStringLiteral("200"));
    s.returns().addLine(n, s.lineOf(bill, 4), QStringLiteral("1"), QStringLiteral("10"));
    s.returns().addLine(n, s.lineOf(bill, 5), QStringLiteral("2"), QStringLiteral("10"));
    const qint64 u = s.returns().addLine(n, urgent, QStringLiteral("2"), QStringLiteral("50"));
    s.returns().addLine(n, other, QStringLiteral("1"), QStringLiteral("50"));
    copyLine(s, first, "8");  // the first line once more
    copyLine(s, u, "9");      // and the urgent line whose record the first one sells out

    const auto r = s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);
    EXPECT_EQ(r.lines, 9);
    EXPECT_EQ(r.newStockRows, 2);

    const Params dh{{QStringLiteral(":dh"), bill}};
    // Stock: A100 5 - 3 sold + 1 + 1 + 1 returned; B200 10 - 1 + 1; C300 as two new rows.
    EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl || ':' || COALESCE(vm_dh, ''), ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)"))),
              "A100:5: B200:10: C300:1:XSTH C300:2:XSTH");
    EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(jh_zje || '/' || ckjj_px, ' ') FROM (SELECT * FROM vm64_xsgl_xsd WHERE vm_dh = 'XSTH' ORDER BY id)"))),
              "6/6.00 12/6.00");
    // Sales lines: marked, profit lowered by each line returned from them, kept "0.00".
    EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(xh || ':' || COALESCE(kv_sfth, '') || ':' || kv_pjlr || ':' || COALESCE(kv_pjlr_px, ''), ' ') "
                                    "FROM (SELECT * FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh ORDER BY id)"),
                     dh)),
              "1:1:0.02:0.02 2:1:0.00:0.00 3:1:20.00:20.00 4:1:0.00:0.00 5:1:0.00:0.00 6::40: 7::40:");
    // Urgent records: U1 sold out by its first line and gone; U2 moved 1 from sold to left over.
    EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(glid || ':' || xssl || ':' || kcsl, ' ') FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), dh)),
              QString::number(other).toStdString() + ":2:1");
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sfth")), QStringLiteral("1"));
}

// A figure that is no number stops the posting with the message of the first line at fault, and
// nothing is written: a price of the sales line it comes from (its profit is made of it), or, where
// its stock row is gone, the prices of the new row.
TEST(SalesReturnMany, TheFirstFigureAtFaultInLineOrderSpeaks) {
    struct Case {
        const char* name;
        const char* setup;  // SQL run before the posting
        const char* message;
    };
    const Case cases[] = {
        {"a later line's sales price", "UPDATE vm64_xsgl_xsd_kd SET sxsj = '询价' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【销售单价】“询价”不是数字，不能结款！"},
        {"the first line's new stock row before a later line's sales price",
         "UPDATE vm64_xsgl_xsd_kd SET sxsj = '询价' WHERE ljdh = 'B200'; DELETE FROM vm64_xsgl_xsd WHERE ljdh = 'A100'; "
         "UPDATE vm64_xsgl_xsd_kd_th SET cbj = '面议' WHERE ljdh = 'A100'",
         "零件编码为【A100】的记录中，【进货单价】“面议”不是数字，不能结款！"},
        {"a later line's new stock row", "DELETE FROM vm64_xsgl_xsd WHERE ljdh = 'B200'; UPDATE vm64_xsgl_xsd_kd_th SET sxsj = '待定' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【销售单价】“待定”不是数字，不能结款！"},
        // Arithmetic on it would leave the stock row's quantity NULL, and the part must not come
        // back as a new row beside it.
        {"a stock row's quantity", "UPDATE vm64_xsgl_xsd SET kcsl = '待查' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【数量】“待查”不是数字，不能结款！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReturnShop s;
        const QString bill = s.settledBill({{s.a100, "2", "20"}, {s.b200, "1", "220"}}, QStringLiteral("挂帐"));
        const QString n = s.newReturn();
        s.returns().addLine(n, s.lineOf(bill, 1), QStringLiteral("1"), QStringLiteral("20"));
        s.returns().addLine(n, s.lineOf(bill, 2), QStringLiteral("1"), QStringLiteral("220"));
        s.db().execScript(QString::fromUtf8(c.setup));
        const QString stock = s.text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl, ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)"));
        std::string message;
        try {
            s.post(n, returnHeader(bill, QStringLiteral("现金"), Money::fromInt(10)), ReturnSettle::Together);
        } catch (const Error& e) {
            message = show(e.message());
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl, ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)")), stock);
        EXPECT_EQ(s.returns().state(n), QStringLiteral("0"));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE kv_sfth = '1'")), 0);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")), 0);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE vm_dh = 'XSTH'")), 0);
    }
}

// Deleting a line (the others numbered again) and 取消 (every line's quantity given back) cost the
// same statements for a return of 100 lines as for one of 10; a sales line that two return lines
// hold gets both quantities back.
TEST(SalesReturnMany, DeleteAndCancelDoNotGrowWithTheLines) {
    ReturnShop s;
    struct Costs {
        qsizetype remove = 0, cancel = 0;
    };
    auto costsFor = [&](int lines) {
        const QString bill = billOfManyLines(s, QStringLiteral("D%1-").arg(lines), lines);
        const QString n = s.newReturn();
        QList<qint64> returned;
        for (int xh = 1; xh <= lines; ++xh) returned << s.returns().addLine(n, s.lineOf(bill, xh), QStringLiteral("1"), QStringLiteral("20"));
        // The last sales line held twice (a return taken over from another window), both moved.
        copyLine(s, returned.last(), "999");
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl_th = '2', sl_kts = '0' WHERE id = :id"), {{QStringLiteral(":id"), s.lineOf(bill, lines)}});

        Costs c;
        StatementLog log;
        s.returns().deleteLine(n, returned.first());
        c.remove = log.statements().size();
        EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(xh, ',') FROM (SELECT xh FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :n ORDER BY id)"),
                              {{QStringLiteral(":n"), n}})),
                  [&] {
                      QStringList xh;
                      for (int i = 1; i <= lines; ++i) xh << QString::number(i);
                      return xh.join(u',').toStdString();
                  }());
        log.clear();
        EXPECT_EQ(s.returns().dropLines(n), lines);
        c.cancel = log.statements().size();
        // Every sales line has its whole quantity returnable again.
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh AND sl_th = '0' AND sl_kts = '2'"),
                          {{QStringLiteral(":dh"), bill}}),
                  lines);
        EXPECT_EQ(s.returns().lineCount(n), 0);
        return c;
    };
    const Costs few = costsFor(10);
    const Costs many = costsFor(100);
    EXPECT_EQ(many.remove, few.remove);
    EXPECT_EQ(many.cancel, few.cancel);
}

// A line finds the sales line and the stock row its links name, read as numbers as the posting
// always read them: a link written with blanks around it still names its row, one that is no
// number names none, a sales line gone since the sale is passed over while its stock row still
// takes the part back, and a stock link that names no row makes a new stock row.
TEST(SalesReturnMany, EachLineFindsTheRowsItsLinksName) {
    struct Case {
        const char* name;
        const char* glid;     // the sales line's link as the return line holds it (%1 its id)
        const char* glid_kc;  // the stock row's link (%1 its id)
        bool soldGone;
        const char* soldMark;  // kv_sfth of the sales line after the posting
        const char* stock;     // A100's stock rows after the posting
    };
    const Case cases[] = {
        {"links as written", "%1", "%1", false, "1", "4:"},
        {"links with blanks around them", " %1 ", "%1\t", false, "1", "4:"},
        {"a stock link after a no-break space", "%1", "\u00a0%1", false, "1", "4:"},
        {"the sales line gone since the sale", "%1", "%1", true, nullptr, "4:"},
        {"a sales link that is no number (its number's row is not it)", "%1x", "%1", false, "", "4:"},
        {"a stock link that names no row", "%1", "9%1", false, "1", "3: 1:XSTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReturnShop s;
        const QString bill = s.settledBill({{s.a100, "2", "20"}}, QStringLiteral("挂帐"));
        const qint64 sold = s.lineOf(bill, 1);
        const QString n = s.newReturn();
        const qint64 line = s.returns().addLine(n, sold, QStringLiteral("1"), QStringLiteral("20"));
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET glid = :g, glid_kc = :k WHERE id = :id"),
                    {{QStringLiteral(":g"), QString::fromUtf8(c.glid).arg(sold)},
                     {QStringLiteral(":k"), QString::fromUtf8(c.glid_kc).arg(s.a100)},
                     {QStringLiteral(":id"), line}});
        if (c.soldGone) s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), sold}});
        s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);
        EXPECT_EQ(s.returns().state(n), QStringLiteral("1"));
        if (c.soldMark) {
            EXPECT_EQ(s.text(QStringLiteral("SELECT kv_sfth FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), sold}}),
                      QString::fromLatin1(c.soldMark));
        }
        EXPECT_EQ(show(s.text(QStringLiteral("SELECT group_concat(kcsl || ':' || COALESCE(vm_dh, ''), ' ') FROM (SELECT * FROM vm64_xsgl_xsd "
                                             "WHERE ljdh = 'A100' ORDER BY id)"))),
                  c.stock);
    }
}
