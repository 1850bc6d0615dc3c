// The repair lists: in-shop progress, settled orders, estimate history, labour commission and
// complaint history — their filters as a table of cases with the footer sums, the dates they
// open with, the delete from a list and the list print's statement.
#include "support/fixture.h"

#include "repair/repairprint.h"
#include "repair/repairqueries.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace kv;
using kv::repair::ListFilter;
using kv::repair::RepairList;
using kv::repair::RepairQueryRules;

namespace {

const QDate kToday(2026, 12, 14);

// Seeded database that each test builds afresh, so a test may delete or update rows without
// disturbing another. The lists, sums and counts expected below are worked out from exactly these
// rows. The order of insertion counts too, because the lists come back with the row inserted last
// in front.
struct Shop {
    test::SessionFixture f;
    Database& db() { return f.db(); }

    // Writes one order or estimate header. kd "0" is an open document, "1" a settled order or
    // finished estimate. save_bs becomes "1" unless the caller gives it, so only a row that asks
    // for "0" is a placeholder.
    void header(const QString& dh, const QString& kd, const Params& more) {
        Params p = more;
        p.insert(QStringLiteral("vm_dh"), dh);
        p.insert(QStringLiteral("kd"), kd);
        if (!p.contains(QStringLiteral("save_bs"))) p.insert(QStringLiteral("save_bs"), QStringLiteral("1"));
        db().insertRow(QStringLiteral("kv_wxgl_wxd"), p);
    }
    // Writes one labour line with its own kd and date, since the commission list goes by the line.
    // The line gets no customer or plate, so a commission filter on khmc has to find the customer
    // through the order's header.
    void labour(const QString& dh, const QString& kd, const QString& date, const QString& mechanic, const QString& gsf,
                const QString& tcgz, const QString& hours, const QString& big = QStringLiteral("否")) {
        db().insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"),
                       {{QStringLiteral("vm_dh"), dh}, {QStringLiteral("kd"), kd}, {QStringLiteral("vm_kdrq"), date},
                        {QStringLiteral("zxr"), mechanic}, {QStringLiteral("gsf"), gsf}, {QStringLiteral("tcgz"), tcgz},
                        {QStringLiteral("bzgs"), hours}, {QStringLiteral("kdd_bs"), big}, {QStringLiteral("wxxmmc"), QStringLiteral("保养")},
                        {QStringLiteral("xh"), QStringLiteral("1")}});
    }
    // The name and its short code are passed separately so that a row can match by one and not by
    // the other, as 某公司 with @@ABC does.
    void complaint(const QString& dh, const QString& date, const QString& khmc, const QString& khmc_ty, const QString& cphm,
                   const QString& tsfl) {
        db().insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), dh}, {QStringLiteral("tsrq"), date},
                                                        {QStringLiteral("khmc"), khmc}, {QStringLiteral("khmc_ty"), khmc_ty},
                                                        {QStringLiteral("cphm"), cphm}, {QStringLiteral("tsfl"), tsfl}});
    }

    Shop() {
        auto P = [](std::initializer_list<std::pair<const char*, const char*>> kv) {
            Params p;
            for (const auto& [k, v] : kv) p.insert(QString::fromLatin1(k), QString::fromUtf8(v));
            return p;
        };
        // Inserted first and therefore last in the progress lists, although its number sorts above
        // WX2026120002 as text.
        header(QStringLiteral("WX20261214-0001"), QStringLiteral("0"),
               P({{"jcrq", "2026-12-14"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"}, {"cphm_ty", "@@JA12345"}, {"khmc", "北京运输"},
                  {"lxr", "王五"}, {"ysje", "100"}, {"gsf", "100"}}));
        header(QStringLiteral("WX2026120002"), QStringLiteral("0"),
               P({{"jcrq", "2026-12-01"}, {"cphm", "京A99999"}, {"khmc", "天津汽修"}, {"ysje", "58.5"}, {"gsf", "50"}}));
        // jcrq and kdrq differ here, so SettledToday finds the row only if the settled list goes
        // by kdrq. The plate is the bare 京A, equal to what the exact search types, and its code
        // @@JA is what the typed @@ja must match in spite of the case.
        header(QStringLiteral("WX2026120003"), QStringLiteral("1"),
               P({{"kdrq", "2026-12-14"}, {"jcrq", "2026-12-10"}, {"cphm", "京A"}, {"cphm_ty", "@@JA"}, {"khmc", "ABC"},
                  {"ysje", "200.5"}, {"vm_fkfs", "现金"}}));
        // Carries ABC only in its short code, next to WX2026120003 which carries it as the name.
        // An exact search for ABC must bring both, 1000 + 200.5 = 1200.5.
        header(QStringLiteral("WX2026120004"), QStringLiteral("1"),
               P({{"kdrq", "2026-11-20"}, {"cphm", "浙B12345"}, {"khmc", "艾比西"}, {"khmc_ty", "@@ABC"}, {"ysje", "1000"},
                  {"vm_fkfs", "挂帐"}}));
        header(QStringLiteral("WX2026120005"), QStringLiteral("0"), P({{"save_bs", "0"}}));  // a placeholder
        // Holds a real percent sign in the name, so a search for % that acted as a wildcard would
        // show up as extra rows. The blank after 现金 must not keep the order from an exact search
        // for 现金. The amount of 0 counts as a row but leaves the sums alone.
        header(QStringLiteral("WX2026120006"), QStringLiteral("1"),
               P({{"kdrq", "2026-12-14"}, {"cphm", "沪C00001"}, {"khmc", "百分之%公司"}, {"ysje", "0"}, {"vm_fkfs", "现金 "}}));  // as an earlier release kept it
        // Has the kd and kdrq of a settled order. Were it not kept out of the settled list as an
        // estimate, the day's 200.5 would rise to 500.5.
        header(QStringLiteral("GJ20261214-0001"), QStringLiteral("1"),
               P({{"kdrq", "2026-12-14"}, {"cphm", "京A12345"}, {"khmc", "北京运输"}, {"ysje", "300"}}));
        header(QStringLiteral("GJ20261214-0002"), QStringLiteral("0"), P({{"kdrq", "2026-12-14"}, {"cphm", "京A12345"}}));

        // The commission sums follow from these lines. On 12-14 the settled WX lines bring 10 + 15
        // = 25, and with 20 from 11-20 they make 45. 王 as part of the mechanic's name picks 王大力
        // and 王小明: fees 100 + 200 = 300, hours 1.5 + 2 = 3.5.
        labour(QStringLiteral("WX2026120003"), QStringLiteral("1"), QStringLiteral("2026-12-14"), QStringLiteral("王大力"),
               QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("1.5"));
        labour(QStringLiteral("WX2026120004"), QStringLiteral("1"), QStringLiteral("2026-11-20"), QStringLiteral("王小明"),
               QStringLiteral("200"), QStringLiteral("20"), QStringLiteral("2"));
        labour(QStringLiteral("WX20261214-0001"), QStringLiteral("0"), QStringLiteral("2026-12-14"), QStringLiteral("李四"),
               QStringLiteral("80"), QStringLiteral("8"), QStringLiteral("1"));
        // kd, date and mechanic would all qualify; the line stays out because it belongs to an
        // estimate. Counted in, it would raise the day's commission to 55 and the fees for 王 to
        // 600.
        labour(QStringLiteral("GJ20261214-0001"), QStringLiteral("1"), QStringLiteral("2026-12-14"), QStringLiteral("王大力"),
               QStringLiteral("300"), QStringLiteral("30"), QStringLiteral("3"));
        labour(QStringLiteral("WX2026120006"), QStringLiteral("1"), QStringLiteral("2026-12-14"), QStringLiteral("李四"),
               QStringLiteral("0"), QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("是"));

        // Three complaints that tell the two ways of searching for ABC apart: the first has it as
        // name and code, the second as code alone, the third only as the beginning of ABCD. Exact
        // search takes the first two, search by part takes all three.
        complaint(QStringLiteral("TS20261214-0001"), QStringLiteral("2026-12-14"), QStringLiteral("ABC"), QStringLiteral("@@ABC"),
                  QStringLiteral("京A12345"), QStringLiteral("维修质量"));
        complaint(QStringLiteral("TS20261213-0001"), QStringLiteral("2026-12-13"), QStringLiteral("某公司"), QStringLiteral("@@ABC"),
                  QStringLiteral("京A99999"), QStringLiteral("服务态度"));
        complaint(QStringLiteral("TS20261201-0001"), QStringLiteral("2026-12-01"), QStringLiteral("ABCD"), QStringLiteral("@@ABCD"),
                  QStringLiteral("浙B12345"), QStringLiteral("维修质量"));
    }
};

struct Case {
    const char* name;
    RepairList list;
    bool exact;
    std::vector<std::pair<const char*, const char*>> boxes;
    // A null date is a box left unticked. One date alone selects that single day, whether it is
    // from or to; both select a range that includes its two ends; none selects any date.
    QDate from, to;
    QStringList expected;  // numbers, newest first
    const char* sumField;  // "" for a list without an amount column
    const char* sum;       // the footer of sumField
};

class ListCases : public ::testing::TestWithParam<Case> {};

// Returns the document numbers in the order the rows arrive, so a comparison checks the sort as
// well as the selection. The column is looked up by name, which makes its position in a list
// irrelevant.
QStringList numbers(const ListQuery& q) {
    QStringList out;
    QSqlQuery r = q.run();
    while (r.next()) out << r.value(r.record().indexOf(QStringLiteral("vm_dh"))).toString();
    return out;
}

QStringList L(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l) out << QString::fromLatin1(s);
    return out;
}

const QDate d1214(2026, 12, 14), d1201(2026, 12, 1), d1120(2026, 11, 20), d1114(2026, 11, 14);

}  // namespace

// Takes every list along the same path: typed values into a ListFilter, that into the list's
// Filter, the Filter into the query. Rows, count and footer are asked of the one query and must
// agree.
TEST_P(ListCases, RowsAndFooter) {
    const Case& c = GetParam();
    Shop s;
    RepairQueryRules rules(s.f.session());
    ListFilter in;
    in.exact = c.exact;
    for (const auto& [box, text] : c.boxes) in.boxes.insert(QString::fromLatin1(box), QString::fromUtf8(text));
    in.from = c.from;
    in.to = c.to;
    auto q = rules.listQuery(c.list);
    q->setFilter(RepairQueryRules::filter(c.list, in));
    EXPECT_EQ(numbers(*q), c.expected);
    EXPECT_EQ(q->count(), c.expected.size());
    if (*c.sumField) {
        EXPECT_EQ(q->sum(QString::fromLatin1(c.sumField)).text(), QString::fromLatin1(c.sum));
    } else {
        EXPECT_THROW(q->sum(QStringLiteral("vm_dh")), Error);  // a document number is not an amount
    }
}

// Each case is named by Case::name, which has to be unique in the suite. Worked example,
// ProgressFuzzyPlate: the open orders are 0001, 0002 and the placeholder; 京A is part of 京A12345
// and 京A99999, so two rows remain with 100 + 58.5 = 158.5. CommissionExactEmptyPlateAddsNothing
// guards the empty box: an exact search must not take it as a plate equal to nothing, which could
// empty the list.
INSTANTIATE_TEST_SUITE_P(
    Repair, ListCases,
    ::testing::Values(
        // 在厂进度: orders not settled, by 接车日期.
        Case{"ProgressToday", RepairList::Progress, false, {}, {}, d1214, L({"WX20261214-0001"}), "ysje", "100"},
        Case{"ProgressAnyDateShowsThePlaceholder", RepairList::Progress, false, {}, {}, {},
             L({"WX2026120005", "WX2026120002", "WX20261214-0001"}), "ysje", "158.5"},
        Case{"ProgressRange", RepairList::Progress, false, {}, d1201, d1214, L({"WX2026120002", "WX20261214-0001"}), "gsf", "150"},
        Case{"ProgressFuzzyPlate", RepairList::Progress, false, {{"cphm", "京A"}}, {}, {}, L({"WX2026120002", "WX20261214-0001"}),
             "ysje", "158.5"},
        // 出厂结算: settled orders, by 开单日期.
        Case{"SettledToday", RepairList::Settled, false, {}, {}, d1214, L({"WX2026120006", "WX2026120003"}), "ysje", "200.5"},
        Case{"SettledExactPlate", RepairList::Settled, true, {{"cphm", "京A"}}, {}, {}, L({"WX2026120003"}), "ysje", "200.5"},
        Case{"SettledExactShortCodeAsTyped", RepairList::Settled, true, {{"cphm", "@@ja"}}, {}, {}, L({"WX2026120003"}), "ysje", "200.5"},
        Case{"SettledExactNameOrShortCode", RepairList::Settled, true, {{"khmc", "ABC"}}, {}, {}, L({"WX2026120004", "WX2026120003"}),
             "ysje", "1200.5"},
        Case{"SettledFuzzyPercentIsLiteral", RepairList::Settled, false, {{"khmc", "%"}}, {}, {}, L({"WX2026120006"}), "ysje", "0"},
        Case{"SettledPaymentMethod", RepairList::Settled, true, {{"vm_fkfs", "挂帐"}}, {}, {}, L({"WX2026120004"}), "ysje", "1000"},
        Case{"SettledPaymentMethodKeptWithABlankBehind", RepairList::Settled, true, {{"vm_fkfs", "现金"}}, {}, {},
             L({"WX2026120006", "WX2026120003"}), "ysje", "200.5"},
        Case{"SettledFromDateAlone", RepairList::Settled, false, {}, d1120, {}, L({"WX2026120004"}), "ysje", "1000"},
        // 估价历史: finished estimates only.
        Case{"EstimatesToday", RepairList::EstimateHistory, false, {}, {}, d1214, L({"GJ20261214-0001"}), "ysje", "300"},
        Case{"EstimatesExactPlate", RepairList::EstimateHistory, true, {{"cphm", "京A12345"}}, {}, {}, L({"GJ20261214-0001"}), "ysje",
             "300"},
        // 工时提成: labour lines with kd "1" of WX orders, by the line's date.
        Case{"CommissionFromTheMenu", RepairList::Commission, false, {}, {}, d1214, L({"WX2026120006", "WX2026120003"}), "tcgz", "25"},
        Case{"CommissionFromTheWageDialog", RepairList::Commission, false, {}, d1114, d1214,
             L({"WX2026120006", "WX2026120004", "WX2026120003"}), "tcgz", "45"},
        Case{"CommissionFuzzyMechanic", RepairList::Commission, false, {{"zxr", "王"}}, {}, {}, L({"WX2026120004", "WX2026120003"}),
             "gsf", "300"},
        Case{"CommissionHoursSum", RepairList::Commission, false, {{"zxr", "王"}}, {}, {}, L({"WX2026120004", "WX2026120003"}), "bzgs",
             "3.5"},
        Case{"CommissionExactEmptyPlateAddsNothing", RepairList::Commission, true, {{"cphm", ""}}, {}, {},
             L({"WX2026120006", "WX2026120004", "WX2026120003"}), "gsf", "300"},
        Case{"CommissionExactCustomer", RepairList::Commission, true, {{"khmc", "艾比西"}}, {}, {}, L({"WX2026120004"}), "tcgz", "20"},
        // 投诉历史: every complaint, by 投诉日期; the list has no amount to sum (a number is never summed as 0).
        Case{"ComplaintsToday", RepairList::ComplaintHistory, false, {}, {}, d1214, L({"TS20261214-0001"}), "", ""},
        Case{"ComplaintsExactNameOrShortCode", RepairList::ComplaintHistory, true, {{"khmc", "ABC"}}, {}, {},
             L({"TS20261213-0001", "TS20261214-0001"}), "", ""},
        Case{"ComplaintsFuzzyName", RepairList::ComplaintHistory, false, {{"khmc", "ABC"}}, {}, {},
             L({"TS20261201-0001", "TS20261213-0001", "TS20261214-0001"}), "", ""},
        Case{"ComplaintsClass", RepairList::ComplaintHistory, false, {{"tsfl", "态度"}}, {}, {}, L({"TS20261213-0001"}), "", ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Checks what the date boxes hold and whether they are ticked. The two flags after the day say
// whether the list is opened on a plate and whether it comes from the wage dialog.
TEST(RepairLists, OpeningDates) {
    using repair::defaultDates;
    const auto menu = defaultDates(RepairList::Commission, kToday, false, false);
    // The start is filled in a month back though it is not ticked. With only the end ticked the
    // list covers a single day, which gives a commission of 25 where the wage dialog's range gives
    // 45.
    EXPECT_EQ(menu.from, QDate(2026, 11, 14));
    EXPECT_EQ(menu.to, kToday);
    EXPECT_FALSE(menu.fromTicked);
    EXPECT_TRUE(menu.toTicked);
    const auto wage = defaultDates(RepairList::Commission, kToday, false, true);
    EXPECT_TRUE(wage.fromTicked);
    EXPECT_TRUE(wage.toTicked);
    // Opened on a plate, the histories span every date.
    for (RepairList l : {RepairList::Settled, RepairList::EstimateHistory, RepairList::ComplaintHistory}) {
        EXPECT_FALSE(defaultDates(l, kToday, true, false).toTicked);
        EXPECT_TRUE(defaultDates(l, kToday, false, false).toTicked);
    }
    // The progress list keeps its end date even when opened on a plate, unlike the histories.
    EXPECT_TRUE(defaultDates(RepairList::Progress, kToday, true, false).toTicked);
    // A month back from the last day of a month.
    EXPECT_EQ(defaultDates(RepairList::Progress, QDate(2026, 3, 31), false, false).from, QDate(2026, 2, 28));
    EXPECT_EQ(repair::dateRangeText(d1201, d1214), QStringLiteral("日期从：2026-12-01 至：2026-12-14"));
    EXPECT_EQ(repair::dateRangeText({}, d1214), QStringLiteral("日期：2026-12-14"));
    EXPECT_EQ(repair::dateRangeText({}, {}), QStringLiteral("日期：未指定日期"));
}

TEST(RepairLists, DeleteRemovesTheDocumentAndItsLinesButNoStockNorPaymentsNorUrgentParts) {
    Shop s;
    Database& db = s.db();
    // Stock stands at 8 while the order's part line has taken 2. Were the delete to give the part
    // back, the row would read 10 afterwards.
    const qint64 stock = db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljmc"), QStringLiteral("机油")}, {QStringLiteral("kcsl"), QStringLiteral("8")}});
    const QString n = QStringLiteral("WX2026120003");
    db.insertRow(QStringLiteral("kv_wxgl_wxd_wxpj"), {{QStringLiteral("vm_dh"), n}, {QStringLiteral("glid"), QString::number(stock)},
                                                      {QStringLiteral("sl"), QStringLiteral("2")}, {QStringLiteral("kc_sl"), QStringLiteral("2")}});
    db.insertRow(QStringLiteral("kv_wxgl_wxd_qtxm"), {{QStringLiteral("vm_dh"), n}});
    db.insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), {{QStringLiteral("vm_dh"), n}, {QStringLiteral("glid"), QStringLiteral("1")}});
    db.insertRow(QStringLiteral("kv_wxgl_cwgl_wxjsjl"), {{QStringLiteral("vm_dh"), n}});
    db.insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), QStringLiteral("TS1")}, {QStringLiteral("wxdh"), n}});

    RepairQueryRules rules(s.f.session());
    EXPECT_TRUE(rules.deleteDocument(n));
    for (const char* table : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), {{QStringLiteral(":dh"), n}}).toInt(), 0)
            << table;
    // What was bought in for it and what was paid on it stay on record.
    for (const char* table : {"vm64_xsgl_xsd_jj", "kv_wxgl_cwgl_wxjsjl"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), {{QStringLiteral(":dh"), n}}).toInt(), 1)
            << table;
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stock}}), QStringLiteral("8"));
    // Another document that names it stays as it is; so do the other orders.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_tsgl WHERE wxdh = :dh"), {{QStringLiteral(":dh"), n}}).toInt(), 1);
    // Shop wrote five labour lines, one of them for the deleted order.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm")).toInt(), 4);
    // The header is gone by now, so a second delete reports false instead of throwing.
    EXPECT_FALSE(rules.deleteDocument(n));
}

// The print has its own statement, built from the filter and from the sort the query currently
// holds. The test runs it against the database and compares the result with the rows on the
// screen.
TEST(RepairLists, ThePrintFollowsTheFilterAndTheOrderShown) {
    Shop s;
    RepairQueryRules rules(s.f.session());
    ListFilter in;
    auto q = rules.listQuery(RepairList::Settled);
    const Filter f = RepairQueryRules::filter(RepairList::Settled, in);
    q->setFilter(f);
    // Captures by reference, so the second call reads the sort set on q in the meantime.
    auto printed = [&] {
        const repair::RepairListPrint p = RepairQueryRules::listPrint(f, *q, repair::dateRangeText({}, {}));
        QStringList out;
        for (const Row& r : s.db().select(repair::listStatement(p), p.params)) out << r.text(QStringLiteral("vm_dh")) + u':' + r.text(QStringLiteral("ysje_px"));
        return out;
    };
    EXPECT_EQ(printed(), L({"WX2026120006:", "WX2026120004:", "WX2026120003:"}));
    // Sorted by 应收金额 descending on the screen: printed in the same order, amounts as numbers.
    int ysje = -1;
    for (int i = 0; i < q->columns().size(); ++i)
        if (q->columns()[i].field == QStringLiteral("ysje")) ysje = i;
    q->setSort(ysje, true);
    const QStringList shown = numbers(*q);
    // 1000, 200.5, 0 is descending by value. Compared as text, 200.5 would come before 1000.
    EXPECT_EQ(shown, L({"WX2026120004", "WX2026120003", "WX2026120006"}));
    QStringList printedNumbers;
    for (const QString& p : printed()) printedNumbers << p.section(u':', 0, 0);
    EXPECT_EQ(printedNumbers, shown);
}

// finderFilter takes the number of the document on screen and leaves that one out. Where nothing
// is to be left out, the test passes a number that no row has.
TEST(RepairLists, FindersNeverListTheDocumentOnScreen) {
    Shop s;
    RepairQueryRules rules(s.f.session());
    auto est = rules.finderQuery(repair::FinderKind::Estimates);
    est->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Estimates, {}, QStringLiteral("GJ20261214-0002")));
    EXPECT_EQ(numbers(*est), L({"GJ20261214-0001"}));
    // Unfinished estimates and placeholders are listed too.
    est->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Estimates, {}, QStringLiteral("GJ20261214-0009")));
    EXPECT_EQ(numbers(*est), L({"GJ20261214-0002", "GJ20261214-0001"}));
    auto ts = rules.finderQuery(repair::FinderKind::Complaints);
    ts->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Complaints, {{QStringLiteral("wldw"), QStringLiteral("ABC")}},
                                                 QStringLiteral("TS20261214-0001")));
    // TS20261214-0001 is on screen. TS20261213-0001 has ABC only in its short code and is not
    // found: this box looks into the name, unlike khmc in the complaint list, which would bring
    // it.
    EXPECT_EQ(numbers(*ts), L({"TS20261201-0001"}));
    auto orders = rules.finderQuery(repair::FinderKind::Orders);
    auto choose = [&](repair::OrderFinderChoice c, const QString& here) {
        orders->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Orders, {}, here, c));
        return numbers(*orders);
    };
    EXPECT_EQ(choose(repair::OrderFinderChoice::Open, QStringLiteral("WX2026129999")), L({"WX2026120002", "WX20261214-0001"}));
    EXPECT_EQ(choose(repair::OrderFinderChoice::Settled, QStringLiteral("WX2026129999")),
              L({"WX2026120006", "WX2026120004", "WX2026120003"}));
    // Two open and three settled orders make five; the placeholder and the estimates are not among
    // them.
    EXPECT_EQ(choose(repair::OrderFinderChoice::All, QStringLiteral("WXB202612999")).size(), 5);
    // The number on screen does more than exclude itself: under one that begins with AB no order
    // is offered, though the same choice gave two above.
    EXPECT_EQ(choose(repair::OrderFinderChoice::Open, QStringLiteral("AB2026120001")), QStringList());
    // From an order only the finished estimate can be chosen; GJ20261214-0002 is still open.
    EXPECT_EQ(choose(repair::OrderFinderChoice::Estimates, QStringLiteral("WX2026129999")), L({"GJ20261214-0001"}));
}

// A filled zwxdh takes an estimate out of all three places checked here, while its kd stays "1".
// Without that rule it could be picked again after it had become an order.
TEST(RepairLists, AnEstimateThatBecameAnOrderLeavesTheEstimateListsAndFinders) {
    Shop s;
    s.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd SET zwxdh = 'WX20261214-0007' WHERE vm_dh = 'GJ20261214-0001'"));
    RepairQueryRules rules(s.f.session());
    auto history = rules.listQuery(RepairList::EstimateHistory);
    ListFilter all;
    history->setFilter(RepairQueryRules::filter(RepairList::EstimateHistory, all));
    EXPECT_FALSE(numbers(*history).contains(QStringLiteral("GJ20261214-0001")));
    auto est = rules.finderQuery(repair::FinderKind::Estimates);
    est->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Estimates, {}, QStringLiteral("GJ20261214-0009")));
    EXPECT_EQ(numbers(*est), L({"GJ20261214-0002"}));
    auto orders = rules.finderQuery(repair::FinderKind::Orders);
    orders->setFilter(RepairQueryRules::finderFilter(repair::FinderKind::Orders, {}, QStringLiteral("WX2026129999"),
                                                     repair::OrderFinderChoice::Estimates));
    EXPECT_EQ(numbers(*orders), QStringList());
}
