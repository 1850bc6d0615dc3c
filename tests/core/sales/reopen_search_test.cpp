// Finding and reopening old bills, numbering per kind, the part search and the customer pick lists.
#include "salesfixture.h"

#include "sales/customerlookup.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

using namespace kv;
using kv::test::SalesShop;
using kv::test::salesHeader;

namespace {

// Sets the filter, runs the query and collects one field in the order the rows come back, so
// comparing the joined text checks order as well as membership. The filter is set anew on each
// call, which lets one query object serve a series of searches. A field name missing from the
// result reads as an empty string, not as an error.
QStringList column(ListQuery& q, const Filter& f, const QString& field) {
    q.setFilter(f);
    QSqlQuery r = q.run();
    QStringList out;
    while (r.next()) out << r.value(field).toString();
    return out;
}

}  // namespace

// The quotation has the same customer as the open XS bill, so only the kind condition can keep it
// out of the lists.
TEST(SalesReopen, ListsSavedBillsOfTheKindByState) {
    SalesShop s;
    const QString open = s.newBill();
    s.sell(open, s.a100, QStringLiteral("1"));
    s.rules().save(open, salesHeader(QStringLiteral("张记")));
    const QString settled = s.newBill();
    s.sell(settled, s.b200, QStringLiteral("1"));
    s.rules().settle(settled, salesHeader(QStringLiteral("李记")));
    const QString placeholder = s.newBill();  // never saved: not listed
    const QString quotation = s.newBill(DocKind::BJ);
    s.sell(quotation, s.c300, QStringLiteral("1"));
    s.rules().save(quotation, salesHeader(QStringLiteral("张记")));

    auto q = sales::oldBillsQuery(s.db());
    using State = sales::OldBillFilter::State;
    // Only the filter changes from list to list. An empty wldw sets no customer condition. Bill
    // numbers hold no blanks, so the joined text is unambiguous.
    auto list = [&](State st, const QString& wldw = {}) {
        sales::OldBillFilter f;
        f.kind = QStringLiteral("XS");
        f.state = st;
        f.wldw = wldw;
        return column(*q, sales::oldBillsFilter(f), QStringLiteral("vm_dh")).join(u' ');
    };
    EXPECT_EQ(list(State::Open), open);
    EXPECT_EQ(list(State::Settled), settled);
    EXPECT_EQ(list(State::All), settled + u' ' + open);  // newest first
    EXPECT_EQ(list(State::All, QStringLiteral("李")), settled);
    // Neither customer name holds a percent sign, so the list is empty; read as a wildcard it
    // would bring back both bills.
    EXPECT_EQ(list(State::All, QStringLiteral("%")), QString());  // typed % is a character, not a wildcard
    (void)placeholder;
}

// reopen takes the number to load and the number the window shows now. It returns the header, rate
// and state of the first; whether the second survives depends on what it holds, which the header
// counts below check.
TEST(SalesReopen, ReopenReplacesTheWindowsPlaceholderOnly) {
    SalesShop s;
    // The rate belongs to this dictionary row. The header carries just the type's name, and b.rate
    // below comes from looking that name up.
    s.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("增值税17")}, {QStringLiteral("sl"), QStringLiteral("17")}});
    const QString old = s.newBill();
    s.sell(old, s.a100, QStringLiteral("1"));
    sales::SalesHeader h = salesHeader(QStringLiteral("张记"), QStringLiteral("挂帐"), QStringLiteral("增值税17"));
    h.freight = Money::fromInt(5);
    s.rules().settle(old, h);

    // The window shows a fresh placeholder: it goes.
    const QString fresh = s.newBill();
    sales::ReopenedBill b = s.rules().reopen(old, fresh);
    EXPECT_EQ(b.number, old);
    EXPECT_EQ(b.header.wldw, QStringLiteral("张记"));
    EXPECT_EQ(b.header.fkfs, QStringLiteral("挂帐"));
    EXPECT_EQ(b.header.freight.text(), QStringLiteral("5"));
    EXPECT_EQ(b.rate.text(), QStringLiteral("17"));
    EXPECT_TRUE(b.state.settled);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), fresh}}), 0);

    // A bill with lines keeps its header and stays open; the very bill shown stays too.
    const QString busy = s.newBill();
    // This line is what separates busy from fresh: deleting the header would leave the line, and
    // the stock it took, without a bill.
    s.sell(busy, s.b200, QStringLiteral("1"));
    s.rules().reopen(old, busy);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), busy}}), 1);
    // With the same number in both places nothing may be deleted, or the bill would vanish while
    // being opened.
    s.rules().reopen(old, old);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), old}}), 1);

    // An invoice type gone from the dictionary gives the rate 0; a placeholder or another kind is refused.
    s.db().exec(QStringLiteral("DELETE FROM vm64_zd_fplx WHERE fplx = '增值税17'"));
    // The bill still names 增值税17, but the lookup happens at reopening, so the earlier 17 is not
    // remembered.
    EXPECT_EQ(s.rules().reopen(old, old).rate.text(), QStringLiteral("0"));
    const QString placeholder = s.newBill();
    EXPECT_THROW(s.rules().reopen(placeholder, old), Error);
    EXPECT_THROW(s.rules().reopen(old, s.newBill(DocKind::BJ)), Error);
}

// A saved bill whose 运输费用, 优惠金额 or 实收金额 is no number is not reopened: the window would show
// it as 0 and its save write 0. An invoice type whose rate is no number computes no tax as 0 either.
TEST(SalesReopen, AHeaderFigureOrRateThatIsNoNumberIsRefused) {
    const struct {
        const char* column;
        const char* caption;
    } cases[] = {{"kv_ysfy", "运输费用"}, {"kv_yhje", "优惠金额"}, {"kv_ssje", "实收金额"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // One shop per case, so that a bad figure left in one column cannot cause the refusal
        // expected for the next.
        SalesShop s;
        const QString old = s.newBill();
        s.sell(old, s.a100, QStringLiteral("1"));
        // The bill is saved first because a mere placeholder would be refused for that reason
        // alone. The bad text then goes in by SQL, as the header's amounts are Money and cannot
        // carry it.
        s.rules().save(old, salesHeader(QStringLiteral("张记")));
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET %1 = '待定' WHERE vm_dh = :dh").arg(QString::fromLatin1(c.column)),
                    {{QStringLiteral(":dh"), old}});
        const QString fresh = s.newBill();
        EXPECT_EQ(test::errorOf([&] { s.rules().reopen(old, fresh); }),
                  QStringLiteral("单据编号为【%1】的记录中，【%2】“待定”不是数字，不能打开！").arg(old, QString::fromUtf8(c.caption)));
        // The window keeps its own new bill.
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), fresh}}), 1);
    }

    SalesShop s;
    // Rates without a usable number are told apart: 17% is text that does not parse and raises an
    // error, while an empty rate and an unknown type both count as 0.
    s.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("增值税票")}, {QStringLiteral("sl"), QStringLiteral("17%")}});
    s.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("收据")}, {QStringLiteral("sl"), QString()}});
    const QString message = QStringLiteral("发票类型为【增值税票】的记录中，【税率】“17%”不是数字，不能计算税金！");
    EXPECT_EQ(test::errorOf([&] { s.rules().invoiceRate(QStringLiteral("增值税票")); }), message);
    EXPECT_EQ(s.rules().invoiceRate(QStringLiteral("收据")).text(), QStringLiteral("0"));
    EXPECT_EQ(s.rules().invoiceRate(QStringLiteral("没有这种")).text(), QStringLiteral("0"));
    const QString n = s.newBill();
    s.sell(n, s.a100, QStringLiteral("1"));
    EXPECT_EQ(test::errorOf([&] { s.rules().save(n, salesHeader(QStringLiteral("张记"), QStringLiteral("现金"), QStringLiteral("增值税票"))); }),
              message);
    // The refused save leaves no save mark, so the bill still counts as never saved.
    EXPECT_EQ(s.header(n, QStringLiteral("save_bs")), QStringLiteral("0"));
}

// newNumber reserves the next number of the kind it is given. The calls mix kinds to show separate
// counters: BJ runs 0001, 0002, 0003 while XS and DB each start at 0001. The 0009 in the first
// call does not lead to 0010, so the sequence does not continue from the argument.
TEST(SalesReopen, NumbersCountPerKindAndAbandonGivesBackPlaceholders) {
    SalesShop s;
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("BJ20261214-0009")), QStringLiteral("BJ20261214-0001"));
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("XS20261214-0001")), QStringLiteral("XS20261214-0001"));
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("BJ20261214-0001")), QStringLiteral("BJ20261214-0002"));
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("DB20261214-0001")), QStringLiteral("DB20261214-0001"));
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("BJ20261214-0002")), QStringLiteral("BJ20261214-0003"));
    // XSTH begins with XS but is another kind, so the prefix has to match whole. The answer is an
    // empty string, not an error.
    EXPECT_EQ(s.rules().newNumber(QStringLiteral("XSTH20261214-0001")), QString());

    // Reserved by the second call above and never given a line, so abandon may delete its header.
    const QString empty = QStringLiteral("XS20261214-0001");
    EXPECT_TRUE(s.rules().abandon(empty));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), empty}}), 0);
    const QString used = s.newBill();
    s.sell(used, s.a100, QStringLiteral("1"));
    EXPECT_FALSE(s.rules().abandon(used));
    // 5 in stock less the 1 sold. Had abandon dropped the line and given the part back, this would
    // read 5.
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("4"));
}

TEST(SalesKinds, KindsRightsAndLogTexts) {
    using sales::SalesCommand;
    using sales::SalesKind;
    EXPECT_EQ(sales::kindOf(QStringLiteral("XS20261214-0001")), SalesKind::Sale);
    EXPECT_EQ(sales::kindOf(QStringLiteral("BJ20261214-0001")), SalesKind::Quotation);
    EXPECT_EQ(sales::kindOf(QStringLiteral("DB20261214-0001")), SalesKind::Transfer);
    EXPECT_EQ(sales::kindOf(QStringLiteral("XSTH20261214-0001")), SalesKind::Other);
    // One row per command, with its right for sale, quotation and transfer. The three columns run
    // in parallel, 22 apart: Save is qx149, qx171 and qx193.
    const std::tuple<SalesCommand, const char*, const char*, const char*> rights[] = {
        {SalesCommand::Query, "qx145", "qx167", "qx189"},        {SalesCommand::Urgent, "qx146", "qx168", "qx190"},
        {SalesCommand::Edit, "qx147", "qx169", "qx191"},         {SalesCommand::Delete, "qx148", "qx170", "qx192"},
        {SalesCommand::Save, "qx149", "qx171", "qx193"},         {SalesCommand::Void, "qx150", "qx172", "qx194"},
        {SalesCommand::Open, "qx151", "qx173", "qx195"},         {SalesCommand::Settle, "qx152", "qx174", "qx196"},
        {SalesCommand::SalesHistory, "qx153", "qx175", "qx197"}, {SalesCommand::StockInHistory, "qx154", "qx176", "qx198"},
        {SalesCommand::Ledger, "qx155", "qx177", "qx199"},       {SalesCommand::CustomerFile, "qx156", "qx178", "qx200"},
    };
    for (const auto& [command, xs, bj, db] : rights) {
        EXPECT_EQ(sales::rightFor(command, SalesKind::Sale), QString::fromLatin1(xs));
        EXPECT_EQ(sales::rightFor(command, SalesKind::Quotation), QString::fromLatin1(bj));
        EXPECT_EQ(sales::rightFor(command, SalesKind::Transfer), QString::fromLatin1(db));
        EXPECT_EQ(sales::rightFor(command, SalesKind::Other), QString());
    }
    // The text is the name of the kind with the action in brackets; RK is no sales kind and gives
    // an empty text.
    EXPECT_EQ(sales::logText(QStringLiteral("DB20261214-0001"), QStringLiteral("结款并打印")), QStringLiteral("调拨单(结款并打印)"));
    EXPECT_EQ(sales::logText(QStringLiteral("RK20261214-0001"), QStringLiteral("保存")), QString());
}

TEST(SalesPartSearch, StockFilterCodesNamesAndEscapes) {
    SalesShop s;
    s.stock(QStringLiteral("A100-9"), QStringLiteral("机油滤清器"), QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("18"));
    // Quantities are stored as text but must be compared as numbers: as text "00" sorts above "0",
    // yet it belongs with zero or below, while "0.5" is on hand.
    s.stock(QStringLiteral("D_400"), QStringLiteral("雨刮片"), QStringLiteral("-1"), QStringLiteral("20"), QStringLiteral("35"));
    // The decoy for both wildcards: an unescaped D_ would also match D9400, and an unescaped 雨刮%
    // would also match the 雨刮片 of D_400.
    s.stock(QStringLiteral("D9400"), QStringLiteral("雨刮%片"), QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("35"));
    s.stock(QStringLiteral("E500"), QStringLiteral("大灯"), QStringLiteral("0.5"), QStringLiteral("20"), QStringLiteral("35"));
    auto q = sales::stockQuery(s.db());
    using St = sales::StockSearch::Stock;
    auto codes = [&](const sales::StockSearch& search) { return column(*q, sales::stockFilter(search), QStringLiteral("ljdh")).join(u' '); };
    // A100 precedes A100-9 by id, as both are named 机油滤清器. D9400 precedes D_400 although it was
    // added later, because their names differ and the percent sign sorts before 片. Model and class
    // are combined with a stock condition, since all rows share 轿车 and 发动机配件 and these alone would
    // exclude none.
    struct Case {
        const char* name;
        // Filled by position: stock state, code, name, model, class. An empty field sets no
        // condition, so {} lists all rows.
        sales::StockSearch search;
        const char* codes;  // by part name in pinyin order (da, huo, ji, sha, yu), then id
    } cases[] = {
        {"everything, by name", {}, "E500 C300 A100 A100-9 B200 D9400 D_400"},
        {"on hand above zero", {St::Positive, {}, {}, {}, {}}, "E500 C300 A100 B200"},
        {"zero or below, as numbers", {St::ZeroOrLess, {}, {}, {}, {}}, "A100-9 D9400 D_400"},
        {"code prefix", {St::All, QStringLiteral("a100"), {}, {}, {}}, "A100 A100-9"},
        {"code through its ShortCode", {St::All, QStringLiteral("A1"), {}, {}, {}}, "A100 A100-9"},
        {"underscore is a character", {St::All, QStringLiteral("D_"), {}, {}, {}}, "D_400"},
        {"name prefix", {St::All, {}, QStringLiteral("雨刮"), {}, {}}, "D9400 D_400"},
        {"percent is a character", {St::All, {}, QStringLiteral("雨刮%"), {}, {}}, "D9400"},
        {"model and class", {St::Positive, {}, {}, QStringLiteral("轿"), QStringLiteral("发动机")}, "E500 C300 A100 B200"},
        {"nothing", {St::All, QStringLiteral("ZZZ"), {}, {}, {}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(codes(c.search), QString::fromUtf8(c.codes)) << c.name;
}

TEST(SalesPartSearch, NameListByBeginningShortCodeAndWholeWubiCode) {
    SalesShop s;
    // A second part with the name of A100; without distinct, 机油滤清器 would be listed twice.
    s.stock(QStringLiteral("A101"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("18"));
    // The fixture gives each stock row the code @@WB, so B200 needs one of its own for siip to
    // single it out.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET wbdm = '@@SIIP' WHERE ljdh = 'B200'"));
    auto names = [&](const char* text) {
        auto q = sales::partNameQuery(s.db(), QString::fromUtf8(text));
        // partNameQuery has already set the filter made from the text. column would replace it, so
        // it is read out first and handed back.
        const Filter f = q->filter();
        return column(*q, f, QStringLiteral("ljmc")).join(u' ');
    };
    EXPECT_EQ(names("机油"), QStringLiteral("机油滤清器"));  // distinct
    EXPECT_EQ(names("jyl"), QStringLiteral("机油滤清器"));   // the ShortCode after its "@@"
    // lqq is the end of the short code JYLQQ; only a match from its start counts.
    EXPECT_EQ(names("lqq"), QString());
    EXPECT_EQ(names("siip"), QStringLiteral("刹车片"));      // the whole WubiCode
    EXPECT_EQ(names("sii"), QString());
    EXPECT_EQ(names(""), QString());
    // None of the part names holds an underscore; as a wildcard it would match them all.
    EXPECT_EQ(names("_"), QString());
}

TEST(SalesCustomerLookup, ByNameAndByContact) {
    SalesShop s;
    auto customer = [&](const char* name, const char* ty, const char* wb, const char* contact, const char* contactTy) {
        s.db().insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QString::fromUtf8(name)},
                                                         {QStringLiteral("khmc_ty"), QString::fromLatin1(ty)},
                                                         {QStringLiteral("wbdm"), QString::fromLatin1(wb)},
                                                         {QStringLiteral("lxr"), QString::fromUtf8(contact)},
                                                         {QStringLiteral("lxr_ty"), QString::fromLatin1(contactTy)}});
    };
    // Insertion order matters: 达达车行 is added second and so leads the lists sorted newest first.
    customer("宏达汽修", "@@HDQX", "@@PDIW", "王经理", "@@WJL");
    customer("达达车行", "@@DDCX", "@@DDLT", "李_明", "@@LM");
    auto byName = sales::customerQuery(s.db(), sales::CustomerSearch::ByName);
    auto byContact = sales::customerQuery(s.db(), sales::CustomerSearch::ByContact);
    // The query and the filter each depend on the search mode, so by has to match the mode q was
    // made with.
    auto names = [&](ListQuery& q, sales::CustomerSearch by, const char* text, bool all = false) {
        return column(q, sales::customerFilter(by, QString::fromUtf8(text), all), QStringLiteral("khmc")).join(u' ');
    };
    using B = sales::CustomerSearch;
    EXPECT_EQ(names(*byName, B::ByName, "达"), QStringLiteral("达达车行 宏达汽修"));  // newest first
    // DQ stands in the middle of HDQX: customers match anywhere in the short code, whereas the
    // part names above match from its start.
    EXPECT_EQ(names(*byName, B::ByName, "dq"), QStringLiteral("宏达汽修"));         // inside the ShortCode
    EXPECT_EQ(names(*byName, B::ByName, "pdiw"), QStringLiteral("宏达汽修"));       // the WubiCode as a whole
    EXPECT_EQ(names(*byName, B::ByName, "pdi"), QString());
    EXPECT_EQ(names(*byName, B::ByName, ""), QString());
    EXPECT_EQ(names(*byName, B::ByName, "", true), QStringLiteral("达达车行 宏达汽修"));
    EXPECT_EQ(names(*byContact, B::ByContact, "wj"), QStringLiteral("宏达汽修"));
    // Only 李_明 holds this character; as a wildcard it would bring back 宏达汽修 too.
    EXPECT_EQ(names(*byContact, B::ByContact, "_"), QStringLiteral("达达车行"));
    EXPECT_EQ(names(*byContact, B::ByContact, "ddlt"), QString());  // no WubiCode by contact
}
