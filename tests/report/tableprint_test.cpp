// The print of a list grid: its footer row under the rows, and every text whole, however many
// columns the grid has and however narrow it shows them.
#include "support/textroom.h"

#include "excel/listtablesource.h"
#include "layouts/tablelayout.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;

namespace {

const PageItem* item(const Document& doc, const QString& text) {
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

// A return list as the statistics grid holds it: number, source bill, date, supplier, three sums.
ListTableSource returns(int gridWidth, int rowCount) {
    const Qt::Alignment right = Qt::AlignRight;
    QList<TableColumn> cols{{QStringLiteral("退货单号"), gridWidth},        {QStringLiteral("入库单号"), gridWidth},
                            {QStringLiteral("开单日期"), gridWidth},        {QStringLiteral("供应商名称"), gridWidth},
                            {QStringLiteral("应退金额"), gridWidth, right}, {QStringLiteral("已收金额"), gridWidth, right},
                            {QStringLiteral("尚欠金额"), gridWidth, right}};
    QList<QStringList> rows;
    for (int i = 1; i <= rowCount; ++i)
        rows << QStringList{QStringLiteral("RKTH20261216-%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("RK20261201-0002"),
                            QStringLiteral("2026-12-16"), QStringLiteral("华通汽车配件有限公司"), QStringLiteral("15.05"),
                            QStringLiteral("11.25"), QStringLiteral("3.80")};
    ListTableSource src(cols, rows);
    src.setFooter({QStringLiteral("合计"), {}, {}, {}, QStringLiteral("￥30.10"), QStringLiteral("￥22.50"), QStringLiteral("￥7.60")});
    return src;
}

}  // namespace

TEST(TablePrint, TheFooterRowCarriesTheSumsUnderTheLastRow) {
    ListTableSource src = returns(90, 2);
    const Document doc = tableDocument(QStringLiteral("入库退货单统计－入库退货单据"), src);
    const QStringList texts = test::printedTexts(doc);
    // After the two rows: the footer as the grid shows it, then the count.
    const qsizetype last = texts.lastIndexOf(QStringLiteral("RKTH20261216-0002"));
    ASSERT_GE(last, 0);
    EXPECT_EQ(texts.mid(last + 7), (QStringList{QStringLiteral("合计"), {}, {}, {}, QStringLiteral("￥30.10"), QStringLiteral("￥22.50"),
                                                QStringLiteral("￥7.60"), QStringLiteral("共有[2]条记录"), QStringLiteral("第1页 共1页")}))
        << texts.join(u'|').toStdString();
    // Each sum under its column, on the right as the grid puts it; the row below the last row.
    const PageItem* sum = item(doc, QStringLiteral("￥22.50"));
    const PageItem* cell = item(doc, QStringLiteral("11.25"));
    ASSERT_TRUE(sum && cell);
    EXPECT_EQ(sum->rect.left(), cell->rect.left());
    EXPECT_TRUE(sum->align & Qt::AlignRight);
    EXPECT_TRUE(cell->align & Qt::AlignRight);
    EXPECT_GT(sum->rect.top(), item(doc, QStringLiteral("RKTH20261216-0002"))->rect.top());
    EXPECT_TRUE(test::cutTexts(doc).isEmpty()) << test::cutTexts(doc).join(u'\n').toStdString();

    // A grid without footer prints none; the print that has no title or page numbers of its own.
    ListTableSource plain({{QStringLiteral("退货单号"), 90}}, {{QStringLiteral("RKTH20261216-0001")}});
    TablePrint bare;
    bare.titled = false;
    bare.pageNumbers = false;
    EXPECT_EQ(test::printedTexts(tableDocument(QStringLiteral("销售退货单统计－销售退货单据"), plain, bare)),
              (QStringList{QStringLiteral("退货单号"), QStringLiteral("RKTH20261216-0001"), QStringLiteral("共有[1]条记录")}));
}

// However the grid shows its columns (narrow, as wide as the screen, many of them), each printed
// text is whole: a number cut to "RKTH2026121…" or a date to "2026-12-…" could not be found again.
TEST(TablePrint, EveryTextIsWholeHoweverWideTheList) {
    struct Case {
        const char* name;
        int gridWidth;
        int columns;  // the seven columns over and over, this many
        bool landscape;
        bool smallerType;
    } cases[] = {
        {"narrow grid columns", 40, 7, false, false},
        {"grid columns wider than the paper", 140, 7, false, false},
        {"too many columns for portrait paper", 90, 10, true, false},
        {"too many columns for landscape paper", 90, 21, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListTableSource seven = returns(c.gridWidth, 40);
        QList<TableColumn> cols;
        QStringList footer;
        for (int i = 0; i < c.columns; ++i) {
            cols << seven.columns()[i % 7];
            footer << seven.footer()[i % 7];
        }
        QList<QStringList> rows;
        while (seven.next()) {
            QStringList r;
            for (int i = 0; i < c.columns; ++i) r << seven.text(i % 7);
            rows << r;
        }
        ListTableSource src(cols, rows);
        src.setFooter(footer);
        const Document doc = tableDocument(QStringLiteral("列表"), src);
        EXPECT_TRUE(test::cutTexts(doc).isEmpty()) << test::cutTexts(doc).join(u'\n').toStdString();
        EXPECT_EQ(doc.pageSizeMm().width() > doc.pageSizeMm().height(), c.landscape);
        const PageItem* number = item(doc, QStringLiteral("RKTH20261216-0040"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->style.pointSize < 9, c.smallerType);
        ASSERT_NE(item(doc, QStringLiteral("￥7.60")), nullptr);
        // Nothing reaches past the right margin.
        const double right = mmToUnits(doc.pageSizeMm().width() - 10) + 0.01;
        for (const Page& p : doc.pages())
            for (const PageItem& i : p.items) EXPECT_LE(i.rect.right(), right) << i.text.toStdString();
    }
}
