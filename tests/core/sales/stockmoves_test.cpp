// Sales lines take their quantity from stock when entered: entry, edit, delete and void, on the
// three kinds of bill; quotations never move stock.
#include "salesfixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using kv::test::SalesShop;

namespace {

// One stock movement and what it should leave behind. The quantities are kept as text because the
// stock column is compared as text, so "3.5" must match exactly and "3.50" would not.
struct MoveCase {
    const char* name;
    // Gets a fresh shop and the number of an empty bill. It makes its own lines, so a case never
    // depends on the one before it.
    std::function<void(SalesShop&, const QString&)> act;
    const char* a100;  // A100 (5 in stock) afterwards on a sales or transfer bill
    const char* b200;  // B200 (10 in stock)
};

}  // namespace

// Runs each of the eight movements on each of the three bill kinds. The expected quantities are
// written once, for the kinds that move stock, and the loop below swaps in the starting quantities
// for the quotation.
TEST(SalesStockMoves, EntryEditDeleteAndVoidOnEachKind) {
    // Entry has no upper limit at what is on hand: 5 - 7 gives -2 and is accepted. Part quantities
    // are taken exactly, 5 - 1.5 = 3.5.
    const MoveCase cases[] = {
        {"enter 2", [](SalesShop& s, const QString& n) { s.sell(n, s.a100, QStringLiteral("2")); }, "3", "10"},
        {"enter more than on hand", [](SalesShop& s, const QString& n) { s.sell(n, s.a100, QStringLiteral("7")); }, "-2", "10"},
        {"enter a part quantity", [](SalesShop& s, const QString& n) { s.sell(n, s.a100, QStringLiteral("1.5")); }, "3.5", "10"},
        {"two lines of one row",
         [](SalesShop& s, const QString& n) {
             s.sell(n, s.a100, QStringLiteral("2"));
             // A second line from the same stock row takes its own quantity on top of the first: 5
             // - 2 - 3 = 0.
             s.sell(n, s.a100, QStringLiteral("3"));
         },
         "0", "10"},
        {"edit 2 to 3",
         [](SalesShop& s, const QString& n) {
             const qint64 id = s.sell(n, s.a100, QStringLiteral("2"));
             // An edit moves only the difference between the old and new quantity. Entry left 5 -
             // 2 = 3, and going from 2 to 3 takes one more, so 2 remain. Taking the full 3 again
             // would leave 0.
             s.rules().updateLine(id, {QStringLiteral("A100"), QStringLiteral("机油滤清器"), {}, {}, QStringLiteral("3"),
                                       QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12.5")});
         },
         "2", "10"},
        {"edit 2 to 0",
         [](SalesShop& s, const QString& n) {
             const qint64 id = s.sell(n, s.a100, QStringLiteral("2"));
             // Zero is accepted as an edited quantity. The line gives back all it had taken, 3 + 2
             // = 5.
             s.rules().updateLine(id, {QStringLiteral("A100"), QStringLiteral("机油滤清器"), {}, {}, QStringLiteral("0"),
                                       QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12.5")});
         },
         "5", "10"},
        {"delete",
         [](SalesShop& s, const QString& n) {
             // This line stays on the bill, so B200 must remain at 10 - 4 = 6. A delete that gave
             // back the whole bill instead of one line would show here.
             s.sell(n, s.b200, QStringLiteral("4"));
             const qint64 id = s.sell(n, s.a100, QStringLiteral("2"));
             s.rules().deleteLine(n, id);
         },
         "5", "6"},
        {"void",
         [](SalesShop& s, const QString& n) {
             s.sell(n, s.a100, QStringLiteral("2"));
             s.sell(n, s.b200, QStringLiteral("3"));
             // Both lines go back in one step: A100 3 + 2 = 5 and B200 7 + 3 = 10.
             s.rules().voidBill(n);
         },
         "5", "10"},
    };
    // The flag says whether the kind moves stock, and so which set of expected values applies.
    const std::pair<DocKind, bool> kinds[] = {{DocKind::XS, true}, {DocKind::DB, true}, {DocKind::BJ, false}};
    for (const auto& [kind, moves] : kinds) {
        for (const MoveCase& c : cases) {
            SCOPED_TRACE(std::string(docKindInfo(kind).prefix) + " " + c.name);
            // A new shop for each combination, so the quantities start again at 5, 10 and 4.
            // Sharing one would let the movements add up and break the fixed expectations.
            SalesShop s;
            const QString n = s.newBill(kind);
            c.act(s, n);
            // For a quotation the stock must read 5 and 10 after all the movements, including
            // edit, delete and void, which must not give back what was never taken.
            EXPECT_EQ(s.kcsl(s.a100), moves ? QString::fromUtf8(c.a100) : QStringLiteral("5"));
            EXPECT_EQ(s.kcsl(s.b200), moves ? QString::fromUtf8(c.b200) : QStringLiteral("10"));
            // None of the cases sells C300, so a change here means that a movement reached the
            // wrong stock row.
            EXPECT_EQ(s.kcsl(s.c300), QStringLiteral("4"));
        }
    }
}

// Checks the stored line column by column: what is copied from the stock row, what is computed
// from quantity and prices, and what is stamped on it.
TEST(SalesStockMoves, EnteredLineCarriesItsAmountsAndStockLeft) {
    SalesShop s;
    const QString n = s.newBill();
    // The two prices differ on purpose, so that a mix-up shows: 10 lands in the sxsj columns and
    // 12 in the kddj columns.
    const qint64 id = s.sell(n, s.a100, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("12"));
    // Totals are quantity times price: 2 x 10 = 20, 2 x 12 = 24, and cost 2 x 12.5 = 25. The
    // kv_pjlr figure is the sxsj total less the cost, 20 - 25 = -5, not the kddj total. Plain
    // columns drop trailing zeros, _px columns hold two decimals and _px_zzs columns four. kcsl_kc
    // is the stock left after this line, 5 - 2 = 3.
    const std::pair<const char*, const char*> expected[] = {
        {"vm_dh", "XS20261214-0001"}, {"xh", "1"}, {"glid", nullptr}, {"ljdh", "A100"}, {"ljdh_ty", "@@A100"},
        {"ljmc", "机油滤清器"}, {"ljmc_ty", "@@JYLQQ"}, {"wbdm", "@@WB"}, {"cx", "轿车"}, {"cd", "国产"}, {"dw", "个"},
        {"kw", "A-01"}, {"sl", "2"}, {"sl_th", "0"}, {"sl_kts", "2"}, {"sxsj", "10"}, {"sxsj_px", "10.00"},
        {"sxsj_px_zzs", "10.0000"}, {"sxsj_hj", "20"}, {"sxsj_hj_px", "20.00"}, {"kddj", "12"}, {"kddj_px", "12.00"},
        {"kddj_px_zzs", "12.0000"}, {"kddj_hj", "24"}, {"kddj_hj_px", "24.00"}, {"pfjg", "16"}, {"dbjg", "14"},
        {"cbj", "12.5"}, {"cbj_px", "12.50"}, {"cbj_hj", "25"}, {"cbj_hj_px", "25.00"}, {"kv_pjlr", "-5"},
        {"kv_pjlr_px", "-5.00"}, {"bhsj", "0"}, {"se_px_kddj", "0"}, {"bhse_px_kddj", "0"}, {"kcsl_kc", "3"}, {"kd", "0"},
        {"vm_name", "admin"}, {"vm_rq", "2026-12-14"}, {"vm_sj", "09:05:07"},
    };
    for (const auto& [column, value] : expected) {
        // A null value stands for the id of the stock row, which is known only at run time. It is
        // compared as text like the other columns.
        const QString want = value ? QString::fromUtf8(value) : QString::number(s.a100);
        EXPECT_EQ(s.line(id, QString::fromLatin1(column)), want) << column;
    }
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("3"));
    // Entering the line leaves one log row, filed under the bill kind's own name. The quotation
    // below logs under a different name, so the two counts stay apart.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(开单)'")), 1);

    // A quotation: the stock stays, the line still says what would be left.
    const QString q = s.newBill(DocKind::BJ);
    // Stock is 3 at this point. The quotation line records 3 - 2 = 1 as left over while the stock
    // row itself stays at 3.
    const qint64 ql = s.sell(q, s.a100, QStringLiteral("2"));
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("3"));
    EXPECT_EQ(s.line(ql, QStringLiteral("kcsl_kc")), QStringLiteral("1"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '报价单(开单)'")), 1);
}

// Entering the same stock row twice makes two lines and does not merge them. A caller that wants
// to know beforehand can ask lineForStock.
TEST(SalesStockMoves, SecondLineOfARowTakesTheNextNumber) {
    SalesShop s;
    const QString n = s.newBill();
    const qint64 first = s.sell(n, s.a100, QStringLiteral("1"));
    // Asked while there is just one such line, so the answer is unambiguous.
    EXPECT_EQ(s.rules().lineForStock(n, s.a100), first);
    // 0 means that no line of this bill comes from that stock row.
    EXPECT_EQ(s.rules().lineForStock(n, s.b200), 0);
    const qint64 second = s.sell(n, s.a100, QStringLiteral("1"));
    EXPECT_EQ(s.line(second, QStringLiteral("xh")), QStringLiteral("2"));
    // The count is of lines, not of different stock rows.
    EXPECT_EQ(s.rules().lineTotals(n).count, 2);
}

TEST(SalesStockMoves, EditKeepsTheReturnedQuantityAndRefusesLess) {
    SalesShop s;
    const QString n = s.newBill();
    // Stock goes from 10 to 5. The price of 220 is there to be replaced by the edits below.
    const qint64 id = s.sell(n, s.b200, QStringLiteral("5"), QStringLiteral("220"));
    // Puts a returned quantity straight on the line, with sl_kts as the remainder, 5 - 2 = 3. The
    // stock row is not touched, so it still holds 5 when the edit starts.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl_th = '2', sl_kts = '3' WHERE id = :id"), {{QStringLiteral(":id"), id}});
    // Edits with the same texts and prices and varies just the quantity. The last three figures
    // are the sxsj price, the kddj price and the cost.
    auto change = [&](const char* qty) {
        s.rules().updateLine(id, {QStringLiteral("B200"), QStringLiteral("刹车片"), QStringLiteral("货车"), QStringLiteral("进口"),
                                  QString::fromLatin1(qty), QStringLiteral("200"), QStringLiteral("210"), QStringLiteral("150")});
    };
    // Going from 5 to 4 leaves the returned 2 alone and recomputes what can still be returned, 4 -
    // 2 = 2.
    change("4");
    EXPECT_EQ(s.line(id, QStringLiteral("sl")), QStringLiteral("4"));
    EXPECT_EQ(s.line(id, QStringLiteral("sl_th")), QStringLiteral("2"));
    EXPECT_EQ(s.line(id, QStringLiteral("sl_kts")), QStringLiteral("2"));
    EXPECT_EQ(s.line(id, QStringLiteral("cx")), QStringLiteral("货车"));
    // The edited price is used, not the entered one: 4 x 210 = 840.
    EXPECT_EQ(s.line(id, QStringLiteral("kddj_hj")), QStringLiteral("840"));
    // Again from the sxsj price and the cost given in the edit: 4 x (200 - 150) = 200.
    EXPECT_EQ(s.line(id, QStringLiteral("kv_pjlr")), QStringLiteral("200"));
    // One piece comes back, 5 + 1 = 6. The returned 2 play no part in the difference.
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("6"));
    try {
        // 1 is below the 2 already returned. The error must carry the returned quantity in its
        // text and the column in field().
        change("1");
        FAIL() << "less than returned was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("销售数量不能小于已退货数量【2】！"));
        EXPECT_EQ(e.field(), QStringLiteral("sl"));
    }
    // The refusal must come before any write: both the line and the stock still show the result of
    // the earlier edit.
    EXPECT_EQ(s.line(id, QStringLiteral("sl")), QStringLiteral("4"));
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("6"));
    // Nor can such a line be deleted: the return points at it.
    EXPECT_THROW(s.rules().deleteLine(n, id), Error);
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("6"));
}

TEST(SalesStockMoves, DeleteRenumbersAndDropsUrgentRecords) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.a100, QStringLiteral("1"));
    const qint64 middle = s.sell(n, s.b200, QStringLiteral("2"));
    const qint64 last = s.sell(n, s.c300, QStringLiteral("3"));
    // The line numbers close up after the delete: 1, 2, 3 without the middle becomes 1, 2. The
    // query below sorts by id, so it shows that C300 itself moved from 3 to 2.
    s.rules().deleteLine(n, middle);
    EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(xh || ':' || ljdh, ' ') FROM (SELECT * FROM vm64_xsgl_xsd_kd ORDER BY id)")),
              QStringLiteral("1:A100 2:C300"));
    // The deleted line gives back its 2, so 8 becomes 10 again.
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("10"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(删除)'")), 1);

    // An urgent-part line: its record goes, stock is not touched.
    const qint64 urgent = s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"),
                                           {{QStringLiteral("vm_dh"), n}, {QStringLiteral("xh"), QStringLiteral("3")},
                                            {QStringLiteral("glid"), QStringLiteral("0")}, {QStringLiteral("kw"), QStringLiteral("JJ**")},
                                            {QStringLiteral("ljmc"), QStringLiteral("急件")}, {QStringLiteral("sl"), QStringLiteral("1")}});
    // The record is tied to the line by the bill number together with the line's id in glid.
    // Neither is enough alone, which the next record shows.
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"),
                     {{QStringLiteral("vm_dh"), n}, {QStringLiteral("glid"), QString::number(urgent)}});
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"),  // another bill's record with the same line id stays
                     {{QStringLiteral("vm_dh"), QStringLiteral("WX202612-0001")}, {QStringLiteral("glid"), QString::number(urgent)}});
    s.rules().deleteLine(n, urgent);
    // The one left is the other bill's record. Matching on the line id alone would have removed
    // both.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 1);
    // C300 stays at 4 - 3 = 1, as the last part line left it. The urgent line's glid of 0 points
    // at no stock row.
    EXPECT_EQ(s.kcsl(s.c300), QStringLiteral("1"));
    // The deleted line stood behind this one, so the renumbering leaves it at 2.
    EXPECT_EQ(s.line(last, QStringLiteral("xh")), QStringLiteral("2"));
}

TEST(SalesStockMoves, EntryChecksAndGoneRows) {
    SalesShop s;
    const QString n = s.newBill();
    // Calls addLine directly so that the name and prices can be set freely. ADD_FAILURE lets the
    // remaining checks run if an entry is wrongly accepted.
    auto refused = [&](const sales::LineEntry& e, const char* message, const char* field) {
        try {
            s.rules().addLine(n, s.a100, e);
            ADD_FAILURE() << message;
        } catch (const Error& err) {
            EXPECT_EQ(err.message(), QString::fromUtf8(message));
            EXPECT_EQ(err.field(), QString::fromLatin1(field));
        }
    };
    // A name made of a single space counts as empty.
    refused({QStringLiteral("A100"), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")},
            "【零件名称】不能为空！", "ljmc");
    refused({QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("两个"), QStringLiteral("10"), QStringLiteral("10")},
            "销售数量必须是数字！", "sl");
    // The price holds the letter O, not a zero. It must be refused and not read as 1.
    refused({QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("1O"), QStringLiteral("10")},
            "销售单价必须是数字！", "xsdj");
    // Three refused entries leave no line behind and take nothing from stock.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 0);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));

    // Empty prices count as 0.
    const qint64 free = s.rules().addLine(n, s.c300, {QStringLiteral("C300"), QStringLiteral("火花塞"), QStringLiteral("1"), {}, {}});
    // An empty price still gives a formatted total, "0.00", and not an empty text.
    EXPECT_EQ(s.line(free, QStringLiteral("sxsj_hj_px")), QStringLiteral("0.00"));

    // A line whose stock row was deleted meanwhile is still changed; the stock part is skipped.
    const qint64 id = s.sell(n, s.a100, QStringLiteral("2"));
    // Removes the stock row behind the line while the line still points at it through glid.
    s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
    s.rules().updateLine(id, {QStringLiteral("A100"), QStringLiteral("机油滤清器"), {}, {}, QStringLiteral("4"), QStringLiteral("10"),
                              QStringLiteral("10"), QStringLiteral("12.5")});
    EXPECT_EQ(s.line(id, QStringLiteral("sl")), QStringLiteral("4"));
    // The edit must not bring the stock row back by writing a quantity for it.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.a100}}), 0);
    // ... but nothing is entered from it any more.
    EXPECT_THROW(s.rules().addLine(n, s.a100, {QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), {}, {}}),
                 Error);
    // The two lines are the free C300 one and the edited A100 one. The refused entry added none.
    EXPECT_EQ(s.rules().lineTotals(n).count, 2);

    // A bill voided in another window takes no more lines.
    s.rules().voidBill(n);
    EXPECT_THROW(s.sell(n, s.b200, QStringLiteral("1")), Error);
    // The entry is refused before stock is taken. B200 was not sold earlier in this test, so it
    // must still read 10.
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("10"));
}

// Voids a settled bill with both a posted and an open return. What goes back to stock is each
// line's quantity less what posted returns already brought back.
TEST(SalesStockMoves, VoidRemovesEverythingOnTheNumberAndGivesBackWhatTheCustomerHas) {
    SalesShop s;
    const QString n = s.newBill();
    const qint64 a = s.sell(n, s.a100, QStringLiteral("2"));
    const qint64 b = s.sell(n, s.b200, QStringLiteral("5"), QStringLiteral("220"));
    // The bill is settled before it is voided. Stock now stands at 3 for A100 and 5 for B200.
    s.rules().settle(n, test::salesHeader());
    // A posted return took 2 of B200 back to stock already; an open one of 1 did not.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '7' WHERE id = :id"), {{QStringLiteral(":id"), s.b200}});
    // The line's returned quantity covers both returns, 2 + 1 = 3. A void relying on it would give
    // back 5 - 3 = 2 and end at 9, not 10.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl_th = '3' WHERE id = :id"), {{QStringLiteral(":id"), b}});
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl_th (vm_dh_th, vm_dh, kd) VALUES ('XSTH20261214-0001', :dh, '1'), "
                               "('XSTH20261214-0002', :dh, '0')"),
                {{QStringLiteral(":dh"), n}});
    // The return lines point at the bill's line through glid, and their header tells posted from
    // open. So the posted 2 count and the open 1 does not: 5 - 2 = 3 go back.
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd_kd_th (vm_dh_th, vm_dh, glid, sl) VALUES ('XSTH20261214-0001', :dh, :g, '2'), "
                               "('XSTH20261214-0002', :dh, :g, '1')"),
                {{QStringLiteral(":dh"), n}, {QStringLiteral(":g"), QString::number(b)}});
    // Puts rows for this number in further tables, so that the check on leftovers below has
    // something to find if the void misses one.
    s.db().exec(QStringLiteral("INSERT INTO vm64_cwgl_yskjl_th (vm_dh_th, vm_dh) VALUES ('XSTH20261214-0001', :dh)"), {{QStringLiteral(":dh"), n}});
    s.db().exec(QStringLiteral("INSERT INTO vm64_cwgl_xsthjl (vm_dh) VALUES (:dh)"), {{QStringLiteral(":dh"), n}});
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd_jj (vm_dh, glid) VALUES (:dh, '99')"), {{QStringLiteral(":dh"), n}});
    // Another bill is not touched.
    const QString other = s.newBill();
    // Takes C300 from 4 to 3, where it must stay when the first bill is voided.
    s.sell(other, s.c300, QStringLiteral("1"));

    s.rules().voidBill(n);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("10"));  // 7 + the 3 the customer kept
    EXPECT_EQ(s.kcsl(s.c300), QStringLiteral("3"));
    // A table name cannot be bound as a query parameter, so it is put in with arg() while the bill
    // number is bound.
    for (const char* table : {"vm64_xsgl_khzl", "vm64_xsgl_xsd_kd", "vm64_cwgl_yskjl", "vm64_cwgl_xsthjl", "vm64_cwgl_yskjl_th",
                              "vm64_xsgl_xsd_kd_th", "vm64_xsgl_khzl_th", "vm64_xsgl_xsd_jj"})
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), {{QStringLiteral(":dh"), n}}), 0)
            << table;
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), other}}), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(作废)'")), 1);
    (void)a;
}

// What a posted return brought back is summed per line before a void gives the rest back: a
// returned quantity that is no number stops the void before anything is written, naming the return
// and its 数量, as the line's own quantity does. Nothing is given back twice, nor anything deleted.
TEST(SalesStockMoves, AVoidNamesAPostedReturnWhoseQuantityIsNoNumber) {
    SalesShop s;
    const QString n = s.newBill();
    // Stock goes from 10 to 8 here.
    const qint64 b = s.sell(n, s.b200, QStringLiteral("2"), QStringLiteral("220"));
    s.rules().settle(n, test::salesHeader());
    // A cash return of 0.5 was posted (8 -> 8.5); its quantity was overwritten since.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '8.5' WHERE id = :id"), {{QStringLiteral(":id"), s.b200}});
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl_th (vm_dh_th, vm_dh, kd) VALUES ('XSTH20261214-0001', :dh, '1')"),
                {{QStringLiteral(":dh"), n}});
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd_kd_th (vm_dh_th, vm_dh, glid, ljdh, ljmc, sl) "
                               "VALUES ('XSTH20261214-0001', :dh, :g, 'B200', '刹车片', 'abc')"),
                {{QStringLiteral(":dh"), n}, {QStringLiteral(":g"), QString::number(b)}});

    // The message names the return's number, because that is the record that has to be corrected
    // before the void can go through.
    EXPECT_EQ(test::errorOf([&] { s.rules().voidBill(n); }),
              QStringLiteral("退货单号为【XSTH20261214-0001】的记录中，【数量】“abc”不是数字，不能作废！"));
    // Nothing was given back, and the return's line and the bill's header are still there.
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("8.5"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}), 1);
    EXPECT_EQ(s.header(n, QStringLiteral("vm_dh")), n);

    // With a readable quantity the same void succeeds: 2 - 0.5 = 1.5 goes back, and 8.5 + 1.5 =
    // 10. Had the refused attempt already given something back, the sum would be higher.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET sl = '0.5' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
    s.rules().voidBill(n);
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("10"));  // the 1.5 the customer kept
}

// A figure that a change, a delete or a void computes with — the stock row's quantity, the line's
// own quantity or returned quantity, the header's received, returned and owed amounts — is never moved as
// nothing nor read as 0: the command is refused, naming the record and the column, and nothing is
// written (the stock row keeps its text, the line and the bill stay as they were).
TEST(SalesStockMoves, AFigureThatIsNoNumberStopsEveryMove) {
    // One spoilt figure and the command that must stop on it. The same column can stop several
    // commands, and the end of the message then differs by command.
    struct Case {
        const char* name;
        const char* table;   // where the figure is spoilt: stock, line or header
        const char* column;
        const char* other;   // a second header column set first ("" none), e.g. a returned amount
        // The last argument is the id of the bill's one line. Commands that work on the whole bill
        // ignore it.
        std::function<void(SalesShop&, const QString&, qint64)> act;
        const char* message;  // %1: the bill's number
    } cases[] = {
        {"stock quantity, change", "vm64_xsgl_xsd", "kcsl", "",
         [](SalesShop& s, const QString&, qint64 line) {
             // The change from 2 to 3 has to take one more from stock, so it needs the stock
             // quantity that was spoilt.
             s.rules().updateLine(line, {QStringLiteral("B200"), QStringLiteral("刹车片"), QString(), QString(), QStringLiteral("3"),
                                         QStringLiteral("220"), QStringLiteral("220"), QStringLiteral("150")});
         },
         "零件编码为【B200】的记录中，【数量】“待定”不是数字，不能修改！"},
        {"stock quantity, delete", "vm64_xsgl_xsd", "kcsl", "", [](SalesShop& s, const QString& n, qint64 line) { s.rules().deleteLine(n, line); },
         "零件编码为【B200】的记录中，【数量】“待定”不是数字，不能删除！"},
        {"stock quantity, void", "vm64_xsgl_xsd", "kcsl", "", [](SalesShop& s, const QString& n, qint64) { s.rules().voidBill(n); },
         "零件编码为【B200】的记录中，【数量】“待定”不是数字，不能作废！"},
        {"line quantity, void", "vm64_xsgl_xsd_kd", "sl", "", [](SalesShop& s, const QString& n, qint64) { s.rules().voidBill(n); },
         "零件编码为【B200】的记录中，【数量】“待定”不是数字，不能作废！"},
        {"line's returned quantity, change", "vm64_xsgl_xsd_kd", "sl_th", "",
         [](SalesShop& s, const QString&, qint64 line) {
             // The quantity stays at 2 and only the prices change. The edit is refused all the
             // same, because the new quantity is still compared with the returned one.
             s.rules().updateLine(line, {QStringLiteral("B200"), QStringLiteral("刹车片"), QString(), QString(), QStringLiteral("2"),
                                         QStringLiteral("230"), QStringLiteral("230"), QStringLiteral("150")});
         },
         "零件编码为【B200】的记录中，【退货数量】“待定”不是数字，不能修改！"},
        {"line's returned quantity, delete", "vm64_xsgl_xsd_kd", "sl_th", "", [](SalesShop& s, const QString& n, qint64 line) { s.rules().deleteLine(n, line); },
         "零件编码为【B200】的记录中，【退货数量】“待定”不是数字，不能删除！"},
        {"line quantity, entry", "vm64_xsgl_xsd_kd", "sl", "", [](SalesShop& s, const QString& n, qint64) { s.sell(n, s.a100, QStringLiteral("1")); },
         "零件编码为【B200】的记录中，【数量】“待定”不是数字，不能开单！"},
        {"received, entry", "vm64_xsgl_khzl", "kv_ssje", "", [](SalesShop& s, const QString& n, qint64) { s.sell(n, s.a100, QStringLiteral("1")); },
         "单据编号为【%1】的记录中，【实收金额】“待定”不是数字，不能开单！"},
        {"returned, entry", "vm64_xsgl_khzl", "kv_thje", "", [](SalesShop& s, const QString& n, qint64) { s.sell(n, s.a100, QStringLiteral("1")); },
         "单据编号为【%1】的记录中，【退货金额】“待定”不是数字，不能开单！"},
        {"owed after a return, entry", "vm64_xsgl_khzl", "kv_sqje", "kv_thje",
         [](SalesShop& s, const QString& n, qint64) { s.sell(n, s.a100, QStringLiteral("1")); },
         "单据编号为【%1】的记录中，【尚欠金额】“待定”不是数字，不能开单！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesShop s;
        const QString n = s.newBill();
        // Entered while all figures are still readable. It leaves B200 at 10 - 2 = 8, which the
        // checks below rely on.
        const qint64 line = s.sell(n, s.b200, QStringLiteral("2"), QStringLiteral("220"));
        const QString table = QString::fromLatin1(c.table);
        // Stock rows and lines are found by id, the header by its bill number. The value bound to
        // :k below is chosen by the same test and must stay in step with this.
        const QString key = table == QStringLiteral("vm64_xsgl_xsd") ? QStringLiteral("id = :k") : table == QStringLiteral("vm64_xsgl_khzl")
                                                                                                     ? QStringLiteral("vm_dh = :k")
                                                                                                     : QStringLiteral("id = :k");
        const QVariant k = table == QStringLiteral("vm64_xsgl_xsd") ? QVariant(s.b200) : table == QStringLiteral("vm64_xsgl_khzl") ? QVariant(n) : QVariant(line);
        // Set first because the owed amount is tested on a bill that already has a returned
        // amount, here 5.
        if (*c.other)
            s.db().exec(QStringLiteral("UPDATE %1 SET %2 = '5' WHERE %3").arg(table, QString::fromLatin1(c.other), key), {{QStringLiteral(":k"), k}});
        s.db().exec(QStringLiteral("UPDATE %1 SET %2 = '待定' WHERE %3").arg(table, QString::fromLatin1(c.column), key), {{QStringLiteral(":k"), k}});

        QString message = QString::fromUtf8(c.message);
        // Only the header messages have a place for the bill number. QString::arg() warns when
        // there is no placeholder, so the others are left as they are.
        if (message.contains(QStringLiteral("%1"))) message = message.arg(n);
        EXPECT_EQ(test::errorOf([&] { c.act(s, n, line); }), message);
        // The spoilt text must survive as it is. Finding a number here would mean that the command
        // had computed with it and written the result.
        EXPECT_EQ(s.text(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(QString::fromLatin1(c.column), table, key), {{QStringLiteral(":k"), k}}),
                  QStringLiteral("待定"));
        // Still one line: a refused entry added none, and a refused delete or void removed none.
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}), 1);
        // Where sl itself was spoilt it holds the text checked above, so the 2 can be expected
        // only in the other cases.
        if (QString::fromLatin1(c.column) != QStringLiteral("sl")) {
            EXPECT_EQ(s.line(line, QStringLiteral("sl")), QStringLiteral("2"));
        }
        EXPECT_EQ(s.header(n, QStringLiteral("vm_dh")), n);
        // Where the stock quantity was spoilt there is no number to compare.
        if (table != QStringLiteral("vm64_xsgl_xsd")) {
            EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("8"));
        }
        // Matters for the entry cases, which try to sell A100. They are stopped by a figure
        // elsewhere on the bill, and A100 must not have been reduced by then.
        EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));
    }
}

// The cost hint beside the stock grid: the row's cost and the hidden base, or the cost as it stands
// when it is no number (never a hint made of 0).
TEST(SalesStockMoves, TheCostHintOfACostThatIsNoNumberIsTheCostAsItStands) {
    SalesShop s;
    // The number is written without its trailing zero.
    EXPECT_EQ(s.rules().costHint(QStringLiteral("12.50")), QStringLiteral("12.5"));
    // An empty cost counts as 0, as empty prices do on entry. Other text that is no number is
    // passed through unchanged.
    EXPECT_EQ(s.rules().costHint(QStringLiteral("")), QStringLiteral("0"));
    EXPECT_EQ(s.rules().costHint(QStringLiteral("面议")), QStringLiteral("面议"));
}
