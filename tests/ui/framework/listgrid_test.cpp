#include "support/fixture.h"

#include "framework/listgrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

std::unique_ptr<ListQuery> stockQuery(Database& db) {
    return std::make_unique<ListQuery>(
        db, QStringLiteral("FROM vm64_xsgl_xsd"),
        QList<ListColumn>{{QStringLiteral("ljdh"), QStringLiteral("零件编码")},
                          {QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                          {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 70, ListColumn::Align::Right, true, true}},
        QStringLiteral("id ASC"));
}

}  // namespace

TEST(ListGrid, SortFilterCountAndPositionOnAThousandRows) {
    test::TempDb t;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 1000; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                              {QStringLiteral("ljmc"), i % 2 ? QStringLiteral("机油") : QStringLiteral("刹车片")},
                                                              {QStringLiteral("kcsl"), QString::number(i)}});
        tx.commit();
    }
    ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
    grid.setQuery(stockQuery(t.db()));
    grid.resize(600, 400);
    grid.show();
    grid.run(Filter());
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[1000]条记录"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("￥500,500.00"));
    EXPECT_EQ(grid.currentText(QStringLiteral("ljdh")), QStringLiteral("P0001"));
    EXPECT_EQ(grid.view()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("零件名称"));
    EXPECT_LT(grid.view()->model()->rowCount(), 1000);  // not everything fetched for the first page

    // A click on the title sorts the whole result in the database, not only the fetched rows.
    QSignalSpy changed(&grid, &ui::ListGrid::currentRowChanged);
    grid.view()->horizontalHeader()->sectionClicked(3);
    grid.view()->horizontalHeader()->sectionClicked(3);  // second click: descending
    EXPECT_EQ(grid.currentText(QStringLiteral("kcsl")), QStringLiteral("1000"));
    EXPECT_GE(changed.count(), 1);

    // Filter: fuzzy name, the count follows.
    Filter f;
    f.contains(QStringLiteral("ljmc"), QStringLiteral("刹车"));
    grid.run(f);
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[500]条记录"));

    // Refresh keeps the position; a shorter list lands on its last row.
    grid.setCurrentRow(400);
    const QString at400 = grid.currentText(QStringLiteral("ljdh"));
    grid.refreshKeepPosition();
    EXPECT_EQ(grid.currentRow(), 400);
    EXPECT_EQ(grid.currentText(QStringLiteral("ljdh")), at400);
    t.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE CAST(kcsl AS INTEGER) > 100"));
    grid.refreshKeepPosition();
    EXPECT_EQ(grid.currentRow(), 49);

    // Export and print read every row, not only the fetched ones.
    grid.run(Filter());
    auto rows = grid.allRows();
    int n = 0;
    while (rows->next()) ++n;
    EXPECT_EQ(n, 100);
    EXPECT_EQ(rows->columns().size(), 3);
    EXPECT_EQ(rows->columns()[0].title, QStringLiteral("零件编码"));
}

TEST(ListGrid, EmptyResultAndEnterActivates) {
    test::TempDb t;
    t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("A1")}});
    ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
    grid.setQuery(stockQuery(t.db()));
    grid.show();
    Filter none;
    none.equals(QStringLiteral("ljdh"), QStringLiteral("nothing"));
    grid.run(none);
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[0]条记录"));
    EXPECT_EQ(grid.currentId(), 0);
    grid.run(Filter());
    QSignalSpy activated(&grid, &ui::ListGrid::activated);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_GT(grid.currentId(), 0);
}
