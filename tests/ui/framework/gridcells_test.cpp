// What the cells and the footer of a list grid show: amounts as the column asks, a stored text
// that is no number as it is, and no footer of an earlier list when a sum fails.
#include "support/fixture.h"

#include "framework/listgrid.h"

#include <QImage>
#include <QTableView>

#include <gtest/gtest.h>

using namespace kv;

namespace {

ListColumn money(const char* field, const char* title, bool thousands, bool sum) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), 90, ListColumn::Align::Right, true, sum};
    c.money = true;
    c.thousands = thousands;
    return c;
}

std::unique_ptr<ListQuery> pricesQuery(Database& db) {
    ListColumn code{QStringLiteral("ljdh"), QStringLiteral("零件编码")};
    code.footer = QStringLiteral("合计");
    ListColumn quantity{QStringLiteral("kcsl"), QStringLiteral("数量"), 60, ListColumn::Align::Right, true, true};
    quantity.plainSum = true;
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_xsd"),
                                       QList<ListColumn>{code, quantity, money("ckjj", "进货单价", true, true),
                                                         money("lsjg", "零售价格", false, false)},
                                       QStringLiteral("id ASC"));
}

void stock(Database& db, const char* ljdh, const char* kcsl, const char* ckjj, const char* lsjg) {
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QString::fromLatin1(ljdh)},
                                                   {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                                                   {QStringLiteral("ckjj"), QString::fromUtf8(ckjj)},
                                                   {QStringLiteral("lsjg"), QString::fromUtf8(lsjg)}});
}

QString cell(const ui::ListGrid& g, int row, int column) {
    return g.view()->model()->index(row, column + 1).data().toString();
}

}  // namespace

TEST(GridCells, AmountsShowTheColumnsFormAndATextThatIsNoNumberAsStored) {
    test::TempDb t;
    stock(t.db(), "A1", "2", "1234567.5", "1234.5");
    stock(t.db(), "A2", "1", "-1000", "面议");
    stock(t.db(), "A3", "1", "", "12元");
    ui::ListGrid grid(QStringLiteral("DBGridEh_kh"), QStringLiteral("库存"));
    grid.setQuery(pricesQuery(t.db()));
    grid.run(Filter());

    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("1,234,567.50"));  // ",0.00"
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("1234.50"));       // "0.00"
    EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("-1,000.00"));
    EXPECT_EQ(cell(grid, 1, 3), QStringLiteral("面议"));          // not "0.00"
    EXPECT_EQ(cell(grid, 2, 2), QStringLiteral("0.00"));          // an empty amount is 0, as in the sums
    EXPECT_EQ(cell(grid, 2, 3), QStringLiteral("12元"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("4"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("￥1,233,567.50"));

    // Export and print read the cells as the grid shows them.
    auto rows = grid.allRows();
    QStringList read;
    while (rows->next()) read << rows->text(2) + QLatin1Char('|') + rows->text(3);
    EXPECT_EQ(read, (QStringList{QStringLiteral("1,234,567.50|1234.50"), QStringLiteral("-1,000.00|面议"), QStringLiteral("0.00|12元")}));
}

TEST(GridCells, AFailedSumLeavesNoFooterOfTheListBefore) {
    test::TempDb t;
    stock(t.db(), "A1", "2", "10", "1");
    stock(t.db(), "B1", "3", "30", "1");
    ui::ListGrid grid(QStringLiteral("DBGridEh_kh"), QStringLiteral("库存"));
    grid.setQuery(pricesQuery(t.db()));
    grid.run(Filter());
    ASSERT_EQ(grid.footerText(2), QStringLiteral("￥40.00"));

    // The next list holds a cost that is no number: its sum is refused and the footer keeps no
    // sum of the list shown before, while its fixed texts and the rows stay.
    t.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '待定' WHERE ljdh = 'B1'"));
    Filter onlyB;
    onlyB.equals(QStringLiteral("ljdh"), QStringLiteral("B1"));
    EXPECT_THROW(grid.run(onlyB), Error);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("待定"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(grid.footerText(2), QString());
    EXPECT_EQ(grid.footerText(1), QString());  // no sum at all rather than some of them

    // Mended, the sums come back.
    t.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '30' WHERE ljdh = 'B1'"));
    grid.refreshKeepPosition();
    EXPECT_EQ(grid.footerText(2), QStringLiteral("￥30.00"));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("3"));
}

TEST(GridCells, FooterTextsArePaintedInTheirColumnsColour) {
    test::TempDb t;
    stock(t.db(), "A1", "2", "10", "1");
    auto bluePixels = [&](const char* colour) {
        auto q = pricesQuery(t.db());
        QList<ListColumn> cols = q->columns();
        cols[2].footerColor = QString::fromLatin1(colour);  // the cost sum
        ui::ListGrid grid(QStringLiteral("DBGridEh_kh"), QStringLiteral("库存"));
        grid.setQuery(std::make_unique<ListQuery>(t.db(), QStringLiteral("FROM vm64_xsgl_xsd"), cols, QStringLiteral("id ASC")));
        grid.resize(500, 300);
        grid.show();
        grid.run(Filter());
        auto* footer = grid.findChild<QWidget*>(QStringLiteral("DBGridEh_kh_footer"));
        EXPECT_TRUE(footer && footer->isVisible());
        const QImage shot = footer ? footer->grab().toImage() : QImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.blue() > 160 && c.red() < 90 && c.green() < 90;
            }
        return n;
    };
    EXPECT_GT(bluePixels("blue"), 0);
    EXPECT_EQ(bluePixels(""), 0);
}
