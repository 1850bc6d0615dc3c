#include "support/fixture.h"
#include "support/frozenrows.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

#include "db/listpages.h"
#include "framework/listgrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QPainter>
#include <QSignalSpy>
#include <QStyledItemDelegate>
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
    if (test::onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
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
    // Not everything read for the first page: a page at a time on both back ends, the whole list
    // there for the scroll bar.
    const ListPages* pages = grid.model()->pages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(grid.view()->model()->rowCount(), 1000);
    EXPECT_EQ(pages->pagesRead(), 1);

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
    // The count is the list's own after a refresh in place, as after a search.
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[50]条记录"));
    t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P9999")},
                                                      {QStringLiteral("ljmc"), QStringLiteral("刹车片")},
                                                      {QStringLiteral("kcsl"), QStringLiteral("2")}});
    grid.refreshKeepPosition();
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[51]条记录"));
    EXPECT_EQ(grid.currentRow(), 49);

    // Export and print read every row, not only the fetched ones.
    grid.run(Filter());
    auto rows = grid.allRows();
    int n = 0;
    while (rows->next()) ++n;
    EXPECT_EQ(n, 101);
    EXPECT_EQ(rows->columns().size(), 3);
    EXPECT_EQ(rows->columns()[0].title, QStringLiteral("零件编码"));
}

namespace {

// Notes, when the grid first draws a row, how many counts had run by then.
class FirstDraw : public QStyledItemDelegate {
public:
    FirstDraw(const StatementLog& log, QObject* parent) : QStyledItemDelegate(parent), log_(log) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (countsBefore < 0) countsBefore = log_.count({QStringLiteral("count(")});
        QStyledItemDelegate::paint(p, option, index);
    }
    mutable int countsBefore = -1;

private:
    const StatementLog& log_;
};

}  // namespace

// A search draws its first rows before it counts a long list; a list shorter than a page (or cut
// by its limit) is counted by its rows alone. The whole list is there once counted.
TEST(ListGrid, FirstRowsBeforeTheCountAndNoCountForAShortList) {
    if (test::onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
    test::TempDb t;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 1000; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                              {QStringLiteral("ljmc"), i % 2 ? QStringLiteral("机油") : QStringLiteral("刹车片")},
                                                              {QStringLiteral("kcsl"), QString::number(i)}});
        tx.commit();
    }
    struct Case {
        const char* what;
        QString condition;  // on kcsl
        int limit;
        int rows;
        int counts;
    };
    const Case cases[] = {
        {"all rows", {}, 0, 1000, 1},
        {"a page and one row", QStringLiteral("CAST(kcsl AS INTEGER) <= 257"), 0, 257, 1},
        {"less than a page", QStringLiteral("CAST(kcsl AS INTEGER) <= 100"), 0, 100, 0},
        {"no row", QStringLiteral("CAST(kcsl AS INTEGER) < 0"), 0, 0, 0},
        {"cut by its limit", {}, 100, 100, 0},
    };
    for (const Case& c : cases) {
        ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
        auto q = stockQuery(t.db());
        q->setLimit(c.limit);
        grid.setQuery(std::move(q));
        grid.resize(600, 400);
        grid.show();
        QCoreApplication::processEvents();
        StatementLog log;
        auto* draw = new FirstDraw(log, grid.view());
        grid.view()->setItemDelegate(draw);
        Filter f;
        if (!c.condition.isEmpty()) f.raw(c.condition);
        grid.run(f);
        EXPECT_EQ(log.count({QStringLiteral("count(")}), c.counts) << c.what;
        // The count and the footer's sum come in one statement after the page (the sum alone
        // when the page held the whole list).
        EXPECT_EQ(log.statements().size(), 2) << c.what << "\n" << log.statements().join(QStringLiteral("\n")).toStdString();
        if (c.counts > 0) {
            EXPECT_EQ(draw->countsBefore, 0) << c.what << ": the first rows were drawn after the count";
        }
        EXPECT_EQ(grid.rowCount(), c.rows) << c.what;
        EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[%1]条记录").arg(c.rows)) << c.what;
        if (c.rows == 0) continue;
        // Down to the last row: every row is there.
        grid.setCurrentRow(c.rows - 1);
        EXPECT_EQ(grid.currentRow(), c.rows - 1) << c.what;
        EXPECT_EQ(grid.currentText(QStringLiteral("ljdh")), QStringLiteral("P%1").arg(c.rows, 4, 10, QChar(u'0'))) << c.what;
        EXPECT_EQ(grid.view()->model()->rowCount(), c.rows) << c.what;
    }
}

// A text that is no number among the summed figures of a long list: the list and its count are
// shown all the same, the footer's sum stays empty and the error names the row.
TEST(ListGrid, AFigureThatIsNoNumberLeavesTheCountAndNamesTheRow) {
    if (test::onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
    test::TempDb t;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 600; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                              {QStringLiteral("kcsl"), i == 450 ? QStringLiteral("若干") : QString::number(i)}});
        tx.commit();
    }
    ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
    grid.setQuery(stockQuery(t.db()));
    grid.resize(600, 400);
    grid.show();
    try {
        grid.run(Filter());
        ADD_FAILURE() << "the sum of a text that is no number did not fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("零件编码为【P0450】的记录中，【库存数量】“若干”不是数字，不能合计！"));
    }
    EXPECT_EQ(grid.countLabel()->text(), QStringLiteral("共有[600]条记录"));
    EXPECT_EQ(grid.rowCount(), 600);
    EXPECT_EQ(grid.footerText(2), QString());
    EXPECT_EQ(grid.currentText(QStringLiteral("ljdh")), QStringLiteral("P0001"));
}

TEST(ListGrid, EmptyResultAndEnterActivates) {
    if (test::onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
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

TEST(ListGrid, FrozenColumnsStayWhileTheGridScrollsSideways) {
    test::TempDb t;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 300; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                              {QStringLiteral("ljmc"), QStringLiteral("机油")},
                                                              {QStringLiteral("kcsl"), QString::number(i)}});
        tx.commit();
    }
    ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
    grid.setQuery(std::make_unique<ListQuery>(
        t.db(), QStringLiteral("FROM vm64_xsgl_xsd"),
        QList<ListColumn>{{QStringLiteral("ljdh"), QStringLiteral("零件编码"), 120, ListColumn::Align::Center, false, false, false, {},
                           QStringLiteral("合计")},
                          {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 400},
                          {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 400, ListColumn::Align::Right, true}},
        QStringLiteral("id ASC")));
    grid.setFrozenColumns(1);
    grid.setFooterBackground(QColor(Qt::yellow));
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.run(Filter());
    QTableView* frozen = grid.frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->objectName(), QStringLiteral("DBGridEh_kc_frozen"));
    // Only the first shown column (model column 1: column 0 is the hidden id).
    EXPECT_TRUE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));
    EXPECT_TRUE(frozen->isColumnHidden(3));
    EXPECT_EQ(frozen->width(), 120);

    // Sideways the grid moves under it; down, both move together and share the current row.
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    EXPECT_GT(grid.view()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->x(), grid.view()->frameWidth());
    // The footer of the frozen column stays under it: "合计" is still drawn at the left, on yellow.
    QWidget* footer = nullptr;
    for (QWidget* w : grid.findChildren<QWidget*>())
        if (w->parentWidget() == &grid && w != grid.view() && w != grid.countLabel()) footer = w;
    ASSERT_NE(footer, nullptr);
    const QImage bar = footer->grab().toImage();
    int ink = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 2; y < bar.height(); ++y)
            if (qGray(bar.pixel(x, y)) < 100) ++ink;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(QColor(bar.pixel(bar.width() / 2, bar.height() / 2)), QColor(Qt::yellow));
    grid.setCurrentRow(200);
    test::expectFrozenRowsLevel(&grid, QStringLiteral("row 200 current"));
    EXPECT_EQ(frozen->currentIndex().row(), 200);
    // A click on a row of the frozen part makes it the grid's current row.
    const QModelIndex shown = frozen->indexAt(QPoint(10, 10));
    ASSERT_TRUE(shown.isValid());
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(shown).center());
    EXPECT_EQ(grid.currentRow(), shown.row());

    // A title click on the frozen part sorts the grid.
    frozen->horizontalHeader()->sectionClicked(1);
    frozen->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.currentText(QStringLiteral("ljdh")), QStringLiteral("P0300"));

    // When the screen hides the first column and says so, the next shown one is frozen.
    grid.view()->setColumnHidden(1, true);
    grid.setFrozenColumns(1);
    EXPECT_TRUE(frozen->isColumnHidden(1));
    EXPECT_FALSE(frozen->isColumnHidden(2));
    EXPECT_EQ(frozen->width(), 400);
}

namespace {
// Records where the grid paints each cell of a column.
class PaintedCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        rects.append({i.column(), o.rect});
        QStyledItemDelegate::paint(p, o, i);
    }
    mutable QList<QPair<int, QRect>> rects;
};
}  // namespace

// Scrolled sideways, a column of the scrolling part is shown whole beside the frozen part or not at
// all: never cut by the frozen part's edge ("55.00" for 555.00, "·45.00" for a ￥645.00 footer).
TEST(ListGrid, FrozenPartNeverCutsAScrollingColumn) {
    test::TempDb t;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 30; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i)},
                                                              {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                                              {QStringLiteral("cx"), QStringLiteral("桑塔纳")},
                                                              {QStringLiteral("cd"), QStringLiteral("上海")},
                                                              {QStringLiteral("ckjj"), QStringLiteral("555")},
                                                              {QStringLiteral("kcsl"), QStringLiteral("21.5")}});
        tx.commit();
    }
    auto col = [](const char* field, const char* title, int width, bool money) {
        ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, money ? ListColumn::Align::Right : ListColumn::Align::Left};
        c.money = money;
        c.footerSum = money;
        return c;
    };
    // Widths that never line up with the frozen part's 120 pixels.
    ui::ListGrid grid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"));
    grid.setQuery(std::make_unique<ListQuery>(
        t.db(), QStringLiteral("FROM vm64_xsgl_xsd"),
        QList<ListColumn>{col("ljdh", "零件编码", 120, false), col("ckjj", "进货单价", 75, true), col("ljmc", "零件名称", 170, false),
                          col("cx", "车型", 95, false), col("kcsl", "数量", 65, true), col("cd", "产地", 133, false),
                          col("ckjj", "金额", 88, true)},
        QStringLiteral("id ASC")));
    grid.setFrozenColumns(1);
    auto* cells = new PaintedCells(grid.view());
    grid.view()->setItemDelegate(cells);
    grid.resize(420, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.run(Filter());
    QScrollBar* bar = grid.view()->horizontalScrollBar();
    const QHeaderView* h = grid.view()->horizontalHeader();
    const int edge = grid.frozenView()->width();
    ASSERT_EQ(edge, 120);
    ASSERT_GT(bar->maximum(), 0);
    for (int value = 0; value <= bar->maximum(); ++value) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        bool beside = false;
        for (int c = 2; c <= 7; ++c) {
            const int x = h->sectionViewportPosition(c);
            const int right = x + h->sectionSize(c);
            EXPECT_TRUE(right <= edge || x >= edge) << "value " << value << " column " << c << " at " << x;
            beside = beside || x == edge;
        }
        EXPECT_TRUE(beside) << "value " << value;  // the first scrolling column starts at the edge
        if (value == 1) test::saveScreenshot(&grid, QStringLiteral("listgrid-frozen-scrolled"));
        // What is painted agrees: no cell of the scrolling part straddles the edge.
        cells->rects.clear();
        grid.view()->viewport()->grab();
        ASSERT_FALSE(cells->rects.isEmpty());
        for (const auto& [column, r] : cells->rects) {
            if (column > 1) {
                EXPECT_TRUE(r.right() < edge || r.left() >= edge) << "value " << value << " column " << column;
            }
        }
    }
    // At the end the last column is shown whole.
    EXPECT_LE(h->sectionViewportPosition(7) + h->sectionSize(7), grid.view()->viewport()->width());

    // Moving the current cell sideways brings its column whole into view beside the frozen part.
    bar->setValue(0);
    grid.view()->setCurrentIndex(grid.view()->model()->index(0, 7));
    EXPECT_GE(h->sectionViewportPosition(7), edge);
    EXPECT_LE(h->sectionViewportPosition(7) + h->sectionSize(7), grid.view()->viewport()->width());
    grid.view()->setCurrentIndex(grid.view()->model()->index(0, 2));
    EXPECT_EQ(h->sectionViewportPosition(2), edge);
}

// A list of three pages wider than its grid: a click on a row, Ctrl+End (last row, last column, the
// grid moved sideways), then a title click sorts the whole list while the grid stays where it is
// sideways, with or without frozen columns; a list read anew for a refresh stays there too.
TEST(ListGrid, AfterCtrlEndATitleClickSortsAndTheGridStaysSideways) {
    if (test::onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
    test::TempDb t;
    const int n = 700;
    {
        Transaction tx(t.db());
        for (int i = 1; i <= n; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                              {QStringLiteral("ljmc"), QStringLiteral("机油")},
                                                              {QStringLiteral("cx"), QStringLiteral("车型%1").arg(i % 5)},
                                                              {QStringLiteral("cd"), QStringLiteral("国产")},
                                                              {QStringLiteral("dw"), QStringLiteral("桶")},
                                                              {QStringLiteral("kw"), QStringLiteral("A-%1").arg((i * 7) % 11, 2, 10, QChar(u'0'))}});
        tx.commit();
    }
    const auto order = [&](bool descending) {
        return test::sqlOrder(t.db(), QStringLiteral("SELECT id, ljdh FROM vm64_xsgl_xsd"), QStringLiteral("kw"), descending, QStringLiteral("ljdh"));
    };
    for (const int frozen : {0, 1}) {
        SCOPED_TRACE(frozen ? "one frozen column" : "no frozen column");
        QWidget window;
        auto* grid = new ui::ListGrid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存"), &window);
        QList<ListColumn> cols;
        for (const char* f : {"ljdh", "ljmc", "cx", "cd", "dw", "kw"}) cols.append({QString::fromLatin1(f), QString::fromLatin1(f), 120});
        grid->setQuery(std::make_unique<ListQuery>(t.db(), QStringLiteral("FROM vm64_xsgl_xsd"), cols, QStringLiteral("id ASC")));
        if (frozen) grid->setFrozenColumns(frozen);
        grid->setGeometry(0, 0, 420, 300);
        window.resize(420, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->run(Filter());
        test::expectCtrlEndThenTitleClicksSort(grid, QStringLiteral("kw"), QStringLiteral("ljdh"), order(false), order(true));

        // Deleting or editing a row reads the list anew on the same row and the same place.
        const int sideways = grid->view()->horizontalScrollBar()->value();
        grid->setCurrentRow(300);
        grid->refreshKeepPosition();
        EXPECT_EQ(grid->currentRow(), 300);
        EXPECT_EQ(grid->view()->horizontalScrollBar()->value(), sideways);
    }
}
