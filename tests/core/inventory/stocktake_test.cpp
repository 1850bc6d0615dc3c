// The stock-take: counted against booked quantities, the totals, save, close, numbering, the
// picker's filters and the history.
#include "inventoryfixture.h"

#include "inventory/stocktake.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::count;
using kv::test::stockRow;

namespace {

// Building a Take already writes to the database: newNumber() stores a header row with kd = 0, so
// a test starts with an open stock-take. The members initialise in declaration order, and rules
// needs the session of f while number needs rules, so they must not be rearranged.
struct Take {
    test::SessionFixture f;
    StockTakeRules rules{f.session()};
    QString number = rules.newNumber();
    Database& db() { return f.db(); }
    // The column name is spliced into the SQL because an identifier cannot be bound as a
    // parameter; pass literals from the test only. The number is bound as usual.
    QString header(const char* column) {
        return db().scalarText(QStringLiteral("SELECT %1 FROM vm64_kcgl_pdd WHERE vm_dh = :dh").arg(QString::fromLatin1(column)),
                               {{QStringLiteral(":dh"), number}});
    }
    // A header that save() accepts. Tests that need a different one change a copy, for instance by
    // clearing vm_rq to provoke the missing date error.
    StockTakeHeader head() {
        StockTakeHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.vm_pdfw = QStringLiteral("A区");
        h.vm_pdsm = QStringLiteral("月末盘点");
        h.vm_zg = QStringLiteral("张三");
        h.vm_jbr = QStringLiteral("李四");
        return h;
    }
};

}  // namespace

TEST(StockTake, CountedAgainstBookAsATableOfCases) {
    // The first three fields go in, the last three are expected. yks = kcsl - counted, yke = yks ×
    // ckjj and jhdj_hj = kcsl × ckjj. First case: 5 - 1 = 4, 4 × 2.5 = 10, 5 × 2.5 = 12.5. The
    // sign of yks carries over to yke, so finding more than booked gives negative amounts.
    struct Case {
        const char* kcsl;
        const char* ckjj;
        const char* counted;
        const char* yks;
        const char* yke;
        const char* jhdj_hj;
    } cases[] = {
        {"5", "2.5", "1", "4", "10", "12.5"},       // less found than booked
        {"5", "2.5", "5", "0", "0", "12.5"},        // as booked
        {"3", "10", "7", "-4", "-40", "30"},        // more found: negative differences
        {"2.5", "3.3", "1.25", "1.25", "4.125", "8.25"},
        {"0", "8", "2", "-2", "-16", "0"},
        {"-1", "4", "0", "-1", "-4", "-4"},         // a stock row below zero
        // 0.357 × 5.14 = 1.83498 and 12.357 × 5.14 = 63.51498, written in full (shown 1.83 and 63.51).
        {"12.357", "5.14", "12", "0.357", "1.83498", "63.51498"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the stock row and the line of one case out of the
        // next.
        Take t;
        const qint64 stock = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QString::fromLatin1(c.kcsl), QString::fromLatin1(c.ckjj));
        // pick() returns the id of the line it wrote, which is how the row is read back below.
        const qint64 id = t.rules.pick(t.number, stock, QString::fromLatin1(c.counted));
        const Row r = *t.db().selectOne(QStringLiteral("SELECT * FROM vm64_kcgl_pdd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
        // The assertions below are shared by all cases, so a failure needs the quantities to tell
        // which case it belongs to.
        SCOPED_TRACE(std::string(c.kcsl) + " counted " + c.counted);
        // These compare text, not numbers: 4.125 must be stored unrounded, and a zero difference
        // as plain 0 without decimals.
        EXPECT_EQ(r.text(QStringLiteral("sl")), QString::fromLatin1(c.kcsl));
        EXPECT_EQ(r.text(QStringLiteral("sjs")), QString::fromLatin1(c.counted));
        EXPECT_EQ(r.text(QStringLiteral("yks")), QString::fromLatin1(c.yks));
        EXPECT_EQ(r.text(QStringLiteral("yke")), QString::fromLatin1(c.yke));
        EXPECT_EQ(r.text(QStringLiteral("jhdj")), QString::fromLatin1(c.ckjj));
        EXPECT_EQ(r.text(QStringLiteral("jhdj_hj")), QString::fromLatin1(c.jhdj_hj));
        EXPECT_EQ(r.text(QStringLiteral("vm_sj")), QStringLiteral("09:05:07"));
        // The stock row is a record only: nothing of it changes.
        EXPECT_EQ(t.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stock}}),
                  QString::fromLatin1(c.kcsl));
    }
}

TEST(StockTake, TotalsSaveAndTheStockStaysAsItWas) {
    Take t;
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    const qint64 b = stockRow(t.db(), QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("3"), QStringLiteral("10"));
    t.rules.pick(t.number, a, QStringLiteral("1"));
    t.rules.pick(t.number, b, QStringLiteral("7"));
    t.rules.pick(t.number, a, QStringLiteral("1"));  // the same row twice gives two lines
    // Three lines, a counted twice: zcs = 5 + 3 + 5 = 13, sjs = 1 + 7 + 1 = 9, yks = 4 - 4 + 4 =
    // 4, yke = 10 - 40 + 10 = -20, jhdj_hj = 12.5 + 30 + 12.5 = 55. Surplus and shortage offset
    // each other, and a stock row picked twice counts twice.
    StockTakeTotals s = t.rules.totals(t.number);
    EXPECT_EQ(s.lines, 3);
    EXPECT_EQ(s.zcs.text(), QStringLiteral("13"));
    EXPECT_EQ(s.sjs.text(), QStringLiteral("9"));
    EXPECT_EQ(s.yks.text(), QStringLiteral("4"));
    EXPECT_EQ(s.yke.text(), QStringLiteral("-20"));
    EXPECT_EQ(s.jhdj_hj.text(), QStringLiteral("55"));

    // save() turns kd from 0 to 1 and stores the totals of the lines in the header. head()
    // supplies neither the totals nor vm_name and vm_sj, so those checks show what save() does not
    // take from the test's input.
    t.rules.save(t.number, t.head());
    EXPECT_EQ(t.header("kd"), QStringLiteral("1"));
    EXPECT_EQ(t.header("vm_zcs"), QStringLiteral("13"));
    EXPECT_EQ(t.header("vm_yke"), QStringLiteral("-20"));
    EXPECT_EQ(t.header("vm_jhdj_hj"), QStringLiteral("55"));
    EXPECT_EQ(t.header("vm_zg"), QStringLiteral("张三"));
    EXPECT_EQ(t.header("vm_name"), QStringLiteral("admin"));
    EXPECT_EQ(t.header("vm_sj"), QStringLiteral("09:05:07"));
    // Ordered by id, hence in the order the rows were inserted: a, then b.
    EXPECT_EQ(test::column(t.db(), QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd ORDER BY id")), (QStringList{"5", "3"}));

    StockTakeHeader noDate = t.head();
    noDate.vm_rq.clear();
    try {
        t.rules.save(t.number, noDate);
        // Reached only if save() accepts the empty date; FAIL() then leaves the test at once.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【盘点日期】不能为空！"));
        // The error names the header field as well as the message, so both are part of what
        // callers can rely on.
        EXPECT_EQ(e.field(), QStringLiteral("vm_rq"));
    }
    // moneyText() shows at most two decimals and does not pad: 12.5 stays 12.5, while 4.125 goes
    // up to 4.13. Stored amounts keep their full digits, as the table of cases above expects.
    EXPECT_EQ(moneyText(*Money::parse(QStringLiteral("12.5"))), QStringLiteral("12.5"));
    EXPECT_EQ(moneyText(*Money::parse(QStringLiteral("4.125"))), QStringLiteral("4.13"));
}

TEST(StockTake, ACountThatIsNoNumberWritesNothing) {
    Take t;
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    // Empty text is refused like letters or a second decimal point; it is not taken as a count of
    // zero.
    for (const char* bad : {"", "abc", "1.2.3"}) {
        try {
            t.rules.pick(t.number, a, QString::fromLatin1(bad));
            // ADD_FAILURE() lets the loop go on to the remaining inputs, where FAIL() would end
            // the test at the first one.
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("实际数必须是数字！"));
            EXPECT_EQ(e.field(), QStringLiteral("sjs"));
        }
    }
    // The count is valid here, so the error can only come from the id, which matches no stock row.
    EXPECT_THROW(t.rules.pick(t.number, 999, QStringLiteral("1")), Error);  // the stock row is gone
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 0);
}

TEST(StockTake, CloseDiscardsOrAbandonsAndNumbersRestartEachDay) {
    Take t;
    // PD, the login date and a four-digit counter. This number was taken while Take was being
    // built.
    EXPECT_EQ(t.number, QStringLiteral("PD20261214-0001"));
    EXPECT_EQ(t.header("kd"), QStringLiteral("0"));
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    t.rules.pick(t.number, a, QStringLiteral("4"));
    // abandon() refuses a stock-take that has a line and returns false; with no lines, as for
    // second below, it returns true. discard() removes the header together with its lines.
    EXPECT_FALSE(t.rules.abandon(t.number));
    t.rules.discard(t.number);
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd")), 0);
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 0);

    const QString second = t.rules.newNumber();
    EXPECT_TRUE(t.rules.abandon(second));
    const QString kept = t.rules.newNumber();
    t.rules.pick(kept, a, QStringLiteral("5"));
    t.rules.save(kept, t.head());
    t.rules.discard(kept);  // a saved stock-take is not discarded by a window
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 1);
    // This is the fourth number asked for on this date, yet it ends in 0002: the discarded and the
    // abandoned ones freed theirs, and only kept still occupies 0001.
    EXPECT_EQ(t.rules.newNumber(), QStringLiteral("PD20261214-0002"));
    // Only the login date changes here, not the clock, so the date in the number and the restart
    // of the counter both follow the session's login date.
    t.f.session().loginState().loginDate = QStringLiteral("20261215");
    EXPECT_EQ(t.rules.newNumber(), QStringLiteral("PD20261215-0001"));
}

TEST(StockTake, PickerFilters) {
    test::SessionFixture f;
    // ljmc_ty and wbdm hold codes behind a leading @@. The cases below search without that prefix,
    // and an exact search for JYLQQ must still find this row.
    stockRow(f.db(), QStringLiteral("A1"), QStringLiteral("机油滤清器"), QStringLiteral("5"), QStringLiteral("2"),
             QStringLiteral("3"), {{QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")}, {QStringLiteral("wbdm"), QStringLiteral("@@SIIY")}});
    stockRow(f.db(), QStringLiteral("A2"), QStringLiteral("刹车片"), QStringLiteral("5"), QStringLiteral("2"),
             QStringLiteral("3"), {{QStringLiteral("cx"), QStringLiteral("捷达")}});
    stockRow(f.db(), QStringLiteral("A3"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2"),
             QStringLiteral("3"), {{QStringLiteral("sfrk"), QStringLiteral("0")}});  // not posted: never listed
    StockTakeRules rules(f.session());
    // Returns the codes in the order the query delivers them, so the expected lists check the
    // sorting as well as the filter.
    auto codes = [&](const StockPickSearch& s) {
        auto q = rules.pickerQuery();
        q->setFilter(StockTakeRules::pickerFilter(s));
        QSqlQuery r = q->run();
        QStringList out;
        while (r.next()) out << r.value(QStringLiteral("ljdh")).toString();
        return out;
    };
    // The leading flag of the search asks for an exact match instead of a fragment. Text in ljmc
    // is looked up in the name and in both code columns: 油 hits the name, LQ hits @@JYLQQ, SII
    // hits @@SIIY. An exact A finds nothing, since no code is just A. 油 also occurs in the name of
    // A3, which stays out because of its sfrk.
    struct Case {
        StockPickSearch s;
        QStringList expected;
    } cases[] = {
        {{}, {QStringLiteral("A1"), QStringLiteral("A2")}},  // 机油滤清器 (ji) before 刹车片 (sha)
        {{false, {}, QStringLiteral("油"), {}}, {QStringLiteral("A1")}},
        {{false, {}, QStringLiteral("LQ"), {}}, {QStringLiteral("A1")}},
        {{false, {}, QStringLiteral("SII"), {}}, {QStringLiteral("A1")}},
        {{true, {}, QStringLiteral("JYLQQ"), {}}, {QStringLiteral("A1")}},
        {{true, QStringLiteral("A"), {}, {}}, {}},
        {{false, QStringLiteral("2"), {}, QStringLiteral("捷")}, {QStringLiteral("A2")}},
    };
    // The searched name is printed on failure because every case fails on this same line.
    for (const Case& c : cases) EXPECT_EQ(codes(c.s), c.expected) << c.s.ljmc.toStdString();
}

TEST(StockTakeHistory, ListsSavedOnesDeletesAndPrintsStoredTotals) {
    Take t;
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    t.rules.pick(t.number, a, QStringLiteral("1"));
    t.rules.save(t.number, t.head());
    // Stays at kd = 0 and carries the same date in its number as the saved one, so it would show
    // up in the results if the query did not leave out unsaved stock-takes.
    const QString unsaved = t.rules.newNumber();
    // Clock and login date move together to the next day; the login date is what gives the next
    // number its new date.
    t.f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    t.f.session().loginState().loginDate = QStringLiteral("20261215");
    const QString later = t.rules.newNumber();
    t.rules.pick(later, a, QStringLiteral("5"));
    // A different date and vm_zg let the filters below tell the two saved stock-takes apart.
    StockTakeHeader h = t.head();
    h.vm_rq = QStringLiteral("2026-12-15");
    h.vm_zg = QStringLiteral("王五");
    t.rules.save(later, h);

    auto numbers = [&](const StockTakeSearch& s) {
        auto q = t.rules.headersQuery();
        q->setFilter(StockTakeRules::historyFilter(s));
        QSqlQuery r = q->run();
        QStringList out;
        while (r.next()) out << r.value(QStringLiteral("vm_dh")).toString();
        return out;
    };
    // The last two fields of the search are the first and last day, both included: 14 to 15
    // December returns both stock-takes, and a last day of the 14th alone returns only the
    // earlier. 王 matches 王五 as a fragment but not exactly. The later stock-take is listed first.
    struct Case {
        StockTakeSearch s;
        QStringList expected;
    } cases[] = {
        {{}, {later, t.number}},
        {{false, {}, {}, {}, {}, QDate(2026, 12, 14)}, {t.number}},
        {{false, {}, {}, {}, QDate(2026, 12, 14), QDate(2026, 12, 15)}, {later, t.number}},
        {{true, {}, QStringLiteral("王"), {}, {}, {}}, {}},
        {{false, {}, QStringLiteral("王"), {}, {}, {}}, {later}},
        {{false, QStringLiteral("20261214"), {}, {}, {}, {}}, {t.number}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbers(c.s), c.expected);
    EXPECT_FALSE(numbers({}).contains(unsaved));

    // The print shows the stored totals, not totals recomputed from the lines.
    t.db().exec(QStringLiteral("UPDATE vm64_kcgl_pdd SET vm_yke = '99' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), t.number}});
    // The line gives 4 × 2.5 = 10, so a recomputed vm_yke would read 10 and not the 99 just
    // written.
    const StockTakePrint p = t.rules.printData(t.number);
    EXPECT_EQ(p.vm_yke, QStringLiteral("99"));
    // ASSERT stops the test when the count is wrong, before lines[0] is read.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].yks, QStringLiteral("4"));

    // Deleting takes the header and its lines, writes a log row, and leaves the other stock-take
    // and the stock quantity alone.
    t.rules.deleteStockTake(t.number);
    EXPECT_EQ(numbers({}), QStringList{later});
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), t.number}}), 0);
    EXPECT_EQ(t.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("5"));
    EXPECT_EQ(test::lastLog(t.db()), QStringLiteral("盘点查询(删除)"));
}

TEST(StockTakeHistory, AFailedDeleteKeepsTheLines) {
    Take t;
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    t.rules.pick(t.number, a, QStringLiteral("1"));
    t.rules.save(t.number, t.head());
    // The trigger makes the delete of the header row fail. Had the lines been deleted on their own
    // beforehand, the count below would be 0; finding 1 shows that nothing was removed.
    test::failWrites(t.db(), QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE DELETE ON vm64_kcgl_pdd"), QStringLiteral("locked"));
    EXPECT_THROW(t.rules.deleteStockTake(t.number), Error);
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 1);
}

// 盘点 saves the stock-take and writes its log row together: when the log row cannot be written
// the stock-take stays unsaved, and a plain save (closing with 是) writes no log row.
TEST(StockTake, FinishSavesAndLogsInOneGo) {
    Take t;
    const qint64 a = stockRow(t.db(), QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("2.5"));
    t.rules.pick(t.number, a, QStringLiteral("3"));
    test::failWrites(t.db(), QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE INSERT ON kv_xtgl_xtrz"), QStringLiteral("disk full"));
    // The third argument is the action to log. With the trigger blocking inserts into the log
    // table, the header must fall back to its state before the call: kd = 0 and no header text or
    // totals.
    EXPECT_THROW(t.rules.save(t.number, t.head(), QStringLiteral("开单")), Error);
    EXPECT_EQ(t.header("kd"), QStringLiteral("0"));
    EXPECT_TRUE(t.header("vm_pdfw").isEmpty());
    EXPECT_TRUE(t.header("vm_zcs").isEmpty());
    // Dropping the trigger lets the identical call succeed, which shows that the failed attempt
    // left the stock-take fit to be saved again.
    test::dropTrigger(t.db(), QStringLiteral("kv_test_fail"));

    t.rules.save(t.number, t.head(), QStringLiteral("开单"));
    EXPECT_EQ(t.header("kd"), QStringLiteral("1"));
    // 5 booked - 3 counted = 2, and 2 × 2.5 = 5.
    EXPECT_EQ(t.header("vm_yks"), QStringLiteral("2"));
    EXPECT_EQ(t.header("vm_yke"), QStringLiteral("5"));
    EXPECT_EQ(test::lastLog(t.db()), QStringLiteral("盘点单(开单)"));
    // Counted just before the save without an action, so an unchanged count proves that this save,
    // made on an already saved stock-take, adds no log row.
    const int logs = count(t.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
    t.rules.save(t.number, t.head());
    EXPECT_EQ(count(t.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logs);
}
