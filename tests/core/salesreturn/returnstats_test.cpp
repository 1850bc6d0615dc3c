// The sales statistics of a day on which part of a bill came back, settled with the bill: the bill
// keeps its parts amount while its cost and profit move with the goods returned. Each printed
// profit total is the sum of the printed rows' profits, as the list's footer and the page print
// have it, never the amount less the cost.
#include "salesreturnfixture.h"

#include "shell/settingscache.h"
#include "stats/salesstats.h"

#include <QStringDecoder>

#include <cctype>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using kv::sales::ReturnSettle;

namespace {

// The printed lines of a text print as bytes (columns are counted in GBK bytes).
QList<QByteArray> printedLines(const QByteArray& bytes) { return bytes.split('\n'); }

// A column of the printed rows (the lines that start with their running number), `width` bytes
// from `offset` (to the end of the line when width is 0), as amounts.
QList<Money> printedColumn(const QByteArray& bytes, int offset, int width) {
    QList<Money> out;
    for (QByteArray line : printedLines(bytes)) {
        line = line.trimmed();
        if (line.isEmpty() || !std::isdigit(static_cast<unsigned char>(line.at(0)))) continue;
        const QByteArray cell = (width > 0 ? line.mid(offset, width) : line.mid(offset)).trimmed();
        const auto m = Money::parse(QString::fromLatin1(cell));
        EXPECT_TRUE(m) << cell.toStdString();
        if (m) out << *m;
    }
    return out;
}

Money sum(const QList<Money>& figures) {
    Money s;
    for (const Money& m : figures) s += m;
    return s;
}

// The figure after a caption in the total line ("配件利润：￥135.00").
QString totalAfter(const QByteArray& bytes, const QString& caption) {
    QStringDecoder gbk("GBK");
    const QString text = gbk.decode(bytes);
    const qsizetype at = text.indexOf(caption + QStringLiteral("￥"));
    if (at < 0) return {};
    QString figure;
    for (qsizetype i = at + caption.size() + 1; i < text.size() && (text[i].isDigit() || text[i] == u'.' || text[i] == u'-'); ++i)
        figure += text[i];
    return figure;
}

}  // namespace

TEST(ReturnSettledWithItsBill, PrintedProfitTotalsAreTheSumsOfThePrintedRows) {
    ReturnShop s;
    // Three bills of the day; 3 of the first bill's 5 come back, settled with that bill.
    const QString first = s.settledBill({{s.a100, "5", "20"}}, QStringLiteral("挂帐"));  // 100.00, cost 62.50
    s.settledBill({{s.b200, "1", "230"}});                                              // 230.00, cost 150.00
    s.settledBill({{s.c300, "2", "11"}});                                               // 22.00, cost 12.00
    const QString n = s.newReturn();
    s.returns().addLine(n, s.lineOf(first, 1), QStringLiteral("3"), QStringLiteral("10"));
    s.post(n, returnHeader(first, QStringLiteral("挂帐")), ReturnSettle::Together);
    // The bill: amount whole, cost of the 2 kept, profit 37.50 + (37.50 - 30) = 45.00, not 100 - 25.
    const auto stored = [&](const char* column) { return Money::parse(s.header(first, QString::fromLatin1(column))).value_or(Money()).fixed(2); };
    ASSERT_EQ(stored("kv_pjje"), QStringLiteral("100.00"));
    ASSERT_EQ(stored("kv_cbj"), QStringLiteral("25.00"));
    ASSERT_EQ(stored("kv_pjlr"), QStringLiteral("45.00"));

    const stats::SalesStatsRules r(s.f.session(), stats::SalesStatsKind::Sales);
    SettingsCache settings;
    settings.cstwo.kv_tzs = QStringLiteral("0");
    settings.cstwo.kv_zzs = QStringLiteral("0");

    // The bill list: 配件利润 at byte 86 (5 + 17 + 11 + 24 + 9 + 10 + 10), 10 wide.
    const Filter bills = r.billFilter({});
    const QByteArray billText = r.billText(bills, {}, {}, {}, settings);
    const QList<Money> billProfits = printedColumn(billText, 86, 10);
    ASSERT_EQ(billProfits.size(), 3);
    EXPECT_EQ(sum(billProfits).fixed(2), QStringLiteral("135.00"));  // 45 + 80 + 10
    EXPECT_EQ(totalAfter(billText, QStringLiteral("配件利润：")), QStringLiteral("135.00"));
    EXPECT_EQ(totalAfter(billText, QStringLiteral("配件金额：")), QStringLiteral("352.00"));
    EXPECT_EQ(totalAfter(billText, QStringLiteral("配件成本：")), QStringLiteral("187.00"));
    // The same figure under the grid, in the page print and in the screen's totals.
    auto list = r.billsQuery();
    list->setFilter(bills);
    EXPECT_EQ(list->sums({QStringLiteral("kv_pjlr")}).value(0).fixed(2), QStringLiteral("135.00"));
    EXPECT_EQ(r.billPrint(bills).sums.value(2).fixed(2), QStringLiteral("135.00"));
    EXPECT_EQ(r.billTotals(bills).profit.fixed(2), QStringLiteral("135.00"));

    // The line list: 利润 last, from byte 98 to the end. The returned line's profit is lowered; its
    // selling and cost amounts are the sale's, so they no longer give the profit.
    const Filter lines = r.lineFilter({});
    const QByteArray lineText = r.lineText(lines, {}, {}, settings);
    const QList<Money> lineProfits = printedColumn(lineText, 98, 0);
    ASSERT_EQ(lineProfits.size(), 3);
    EXPECT_EQ(sum(lineProfits).fixed(2), QStringLiteral("135.00"));
    EXPECT_EQ(totalAfter(lineText, QStringLiteral("利润总额：")), QStringLiteral("135.00"));
    EXPECT_EQ(totalAfter(lineText, QStringLiteral("销售总额：")), QStringLiteral("352.00"));
    EXPECT_EQ(totalAfter(lineText, QStringLiteral("成本总额：")), QStringLiteral("224.50"));
    EXPECT_EQ(r.linePrint(lines).sums.value(2).fixed(2), QStringLiteral("135.00"));
}
