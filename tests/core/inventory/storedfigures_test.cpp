// A stored figure that is no number ("询价" in an order, "面议" in stock) is never copied or computed
// as 0: the transfer into a stock-in bill, the order's VAT split, the order's total, the stock-take
// and the re-pricing refuse it, naming the part and the column, and write nothing.
#include "inventoryfixture.h"

#include "inventory/orderhistory.h"
#include "inventory/orderprint.h"
#include "inventory/stockquery.h"
#include "inventory/stocktake.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::inventory;
using kv::test::orderHeader;
using kv::test::picked;
using kv::test::stockRow;

namespace {

// Runs commands against stored figures that are not numbers and checks the refusal text and the
// untouched tables. Shop gives a case its own database, with two order lines, two stock rows and
// the rules objects that share one session. The first test walks a table of cases: arrange spoils
// a figure by direct SQL, contents() takes a snapshot, act runs the command, and the message and a
// second snapshot are compared. The snapshot has to follow arrange, because arrange writes to the
// same tables. The second test shows that an empty figure, unlike a wrong one, goes through as 0.
struct Shop {
    // Must stay the first member: the initialisers below take f.session(), and members are built
    // in declaration order. For the same reason orders comes before order, and takes before take.
    test::SessionFixture f;
    OrderBillRules orders{f.session()};
    OrderHistoryRules history{f.session()};
    StockTakeRules takes{f.session()};
    StockQueryRules stock{f.session()};
    QString order = orders.newNumber();
    QString take = takes.newNumber();
    QString rk = reserveDocNumber(f.session(), DocKind::RK);
    qint64 oil = 0, pads = 0;

    Shop() {
        // Quantity 2 at price 10, so the copied line amounts to 20.00 in the second test.
        orders.addLine(order, LineDialog::Picked, picked(QStringLiteral("A1"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("10")));
        orders.addLine(order, LineDialog::Picked, picked(QStringLiteral("A2"), QStringLiteral("刹车片"), QStringLiteral("3"), QStringLiteral("5")));
        // The ids are kept because the stock-take picks rows by id. S1 has 5 in stock at 12, S2
        // has 4 at 30.
        oil = stockRow(db(), QStringLiteral("S1"), QStringLiteral("机油"), QStringLiteral("5"), QStringLiteral("12"));
        pads = stockRow(db(), QStringLiteral("S2"), QStringLiteral("刹车盘"), QStringLiteral("4"), QStringLiteral("30"));
    }
    Database& db() { return f.db(); }
    void issue(const QString& fplx = QString()) { orders.issue(order, orderHeader(QStringLiteral("宁波远通贸易"), fplx), kOrderOpen); }
    // A figure as an older program or a hand edit of the database left it.
    void setOrderLine(const char* code, const char* column, const char* value) {
        // A column name cannot be a bound value, so it goes in through arg(). The part code alone
        // finds the line, since a Shop has one order and its codes differ.
        db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET %1 = :v WHERE ljdh = :c").arg(QString::fromLatin1(column)),
                  {{QStringLiteral(":v"), QString::fromUtf8(value)}, {QStringLiteral(":c"), QString::fromLatin1(code)}});
    }
    void setStock(qint64 id, const char* column, const char* value) {
        // Found by id, not by code: one case empties the code and then still has to spoil the
        // price of the same row.
        db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET %1 = :v WHERE id = :id").arg(QString::fromLatin1(column)),
                  {{QStringLiteral(":v"), QString::fromUtf8(value)}, {QStringLiteral(":id"), id}});
    }
    // Every row of the tables the commands write, as text.
    QString contents() {
        QStringList out;
        // A command that starts writing to a further table needs that table in this list, or a
        // partial write there would go unnoticed.
        for (const char* table : {"vm64_dhgl_danju", "vm64_dhgl_dhd_kd", "vm64_rkgl_rkd_kd", "vm64_kcgl_pdd_kd", "vm64_xsgl_xsd"}) {
            // The fixed row order makes two snapshots differ only when the stored data differs.
            for (const Row& r : db().select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QString::fromLatin1(table)))) {
                QStringList fields;
                for (int i = 0; i < r.record().count(); ++i) fields << r.record().value(i).toString();
                out << QString::fromLatin1(table) + QStringLiteral(": ") + fields.join(u'|');
            }
        }
        return out.join(u'\n');
    }
};

}  // namespace

TEST(StoredFigures, ACopyOrComputationRefusesAFigureThatIsNoNumber) {
    const struct {
        const char* name;
        std::function<void(Shop&)> arrange;
        std::function<void(Shop&)> act;
        const char* message;
    } cases[] = {
        {"an order price of 询价 turned into stock-in lines",
         [](Shop& s) {
             s.issue();
             // Spoiled after the order is issued, so the refusal comes from the transfer. A1 is
             // good and was added first, so the unchanged tables also show that no half transfer
             // stays behind.
             s.setOrderLine("A2", "ckjj", "询价");
         },
         [](Shop& s) { s.history.transferToStockIn(s.order, s.rk); },
         "零件编码为【A2】的记录中，【进货单价】“询价”不是数字，不能转入！"},
        {"an order quantity that is no number turned into stock-in lines",
         [](Shop& s) {
             s.issue();
             s.setOrderLine("A1", "kcsl", "若干");
         },
         [](Shop& s) { s.history.transferToStockIn(s.order, s.rk); },
         "零件编码为【A1】的记录中，【数量】“若干”不是数字，不能转入！"},
        {"the VAT split of an order price of 询价",
         [](Shop& s) {
             // Spoiled before the issue here, because issuing with the VAT invoice type is itself
             // the command under test.
             s.setOrderLine("A2", "ckjj", "询价");
             s.setOrderLine("A2", "ckjj_px", "询价");
         },
         [](Shop& s) { s.issue(QStringLiteral("增值税发票")); },
         "零件编码为【A2】的记录中，【进货单价】“询价”不是数字，不能开单！"},
        {"an order line amount that is no number in the order's total",
         [](Shop& s) { s.setOrderLine("A1", "jh_zje", "询价"); },
         [](Shop& s) { s.orders.hold(s.order, orderHeader()); },
         "零件编码为【A1】的记录中，【进货金额】“询价”不是数字，不能合计！"},
        {"a stock price of 面议 on a stock-take",
         [](Shop& s) { s.setStock(s.pads, "ckjj", "面议"); },
         [](Shop& s) { s.takes.pick(s.take, s.pads, QStringLiteral("3")); },
         "零件编码为【S2】的记录中，【进货单价】“面议”不是数字，不能盘点！"},
        {"a stock quantity that is no number on a stock-take",
         [](Shop& s) { s.setStock(s.oil, "kcsl", "待查"); },
         [](Shop& s) { s.takes.pick(s.take, s.oil, QStringLiteral("3")); },
         "零件编码为【S1】的记录中，【数量】“待查”不是数字，不能盘点！"},
        {"a stock price of 面议 among the rows re-priced",
         [](Shop& s) { s.setStock(s.pads, "ckjj", "面议"); },
         [](Shop& s) {
             // The good row S1 must keep its price too when S2 is refused; the snapshot covers
             // both.
             s.stock.reprice(stockFilter(StockSearch()), {QStringLiteral("1.1"), QStringLiteral("1.3"), QStringLiteral("1.2"), QStringLiteral("1.1")});
         },
         "零件编码为【S2】的记录中，【进货单价】“面议”不是数字，不能调价！"},
        {"an order line's tax that is no number in the order's print",
         [](Shop& s) {
             s.issue(QStringLiteral("增值税发票"));
             s.setOrderLine("A2", "se_px", "abc");
         },
         [](Shop& s) { readOrderPrint(s.db(), s.order); },
         "零件编码为【A2】的记录中，【税额】“abc”不是数字，不能打印！"},
        {"an order line's amount without tax that is no number in the order's tax sums",
         [](Shop& s) {
             s.issue(QStringLiteral("增值税发票"));
             s.setOrderLine("A1", "bhse_px", "abc");
         },
         [](Shop& s) {
             Money goods, tax;
             s.history.taxSums(s.order, goods, tax);
         },
         "零件编码为【A1】的记录中，【不含税额】“abc”不是数字，不能合计！"},
        {"a part without a code is named by its name",
         [](Shop& s) {
             // With the code empty, the message has to fall back from 零件编码 to 零件名称.
             s.setStock(s.pads, "ljdh", "");
             s.setStock(s.pads, "ckjj", "面议");
         },
         [](Shop& s) { s.takes.pick(s.take, s.pads, QStringLiteral("3")); },
         "零件名称为【刹车盘】的记录中，【进货单价】“面议”不是数字，不能盘点！"},
    };
    for (const auto& c : cases) {
        // A new Shop for each case, so a spoiled figure cannot reach the next one.
        Shop s;
        c.arrange(s);
        const QString before = s.contents();
        EXPECT_EQ(test::errorOf([&] { c.act(s); }), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(s.contents(), before) << c.name;
    }
}

// An empty figure reads as 0, as the lists sum it; the figures that are numbers go through as before.
TEST(StoredFigures, EmptyFiguresReadAsZeroAndNumbersAsThemselves) {
    Shop s;
    s.issue();
    s.setOrderLine("A2", "ckjj", "");
    EXPECT_EQ(s.history.transferToStockIn(s.order, s.rk), 2);
    // A1 gives 2 x 10 = 20.00; A2, with its price emptied, gives 3 x 0 = 0.00.
    EXPECT_EQ(test::column(s.db(), QStringLiteral("SELECT ckjj || '@' || jh_zje FROM vm64_rkgl_rkd_kd ORDER BY id")),
              (QStringList{QStringLiteral("10.00@20.00"), QStringLiteral("0.00@0.00")}));
    s.setStock(s.pads, "ckjj", "");
    s.takes.pick(s.take, s.pads, QStringLiteral("3"));
    s.takes.pick(s.take, s.oil, QStringLiteral("4"));
    // S1 has 5 in stock and 4 counted: the difference of 1 at 12 gives 12, and the stock of 5 at
    // 12 gives 60. S2 has an empty price, so both its figures are 0.
    EXPECT_EQ(test::column(s.db(), QStringLiteral("SELECT yke || '@' || jhdj_hj FROM vm64_kcgl_pdd_kd ORDER BY id")),
              (QStringList{QStringLiteral("0@0"), QStringLiteral("12@60")}));
}
