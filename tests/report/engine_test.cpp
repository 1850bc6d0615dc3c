/*
 * Checks the report engine from layout to output. The layout tests fill a Report with bands of
 * known height, call layout() and inspect the resulting Document: its page count, the texts of a
 * page in order, the vertical position of a text, or a dump of the items. In the page break tests
 * the heights are chosen so that the space left on a page is slightly too small for the next band.
 * The last test sends one Document through the image, PDF and printer outputs. Each test builds
 * its own reports, so no state passes between them.
 */
#include "engine/band.h"
#include "engine/document.h"
#include "engine/output.h"

#include "db/error.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;

namespace {

// The text rectangle is as tall as the band, so the band's height and the reach of its content
// agree. The summary test that needs them to differ builds its Band by hand.
Band textBand(double height, const QString& text) {
    Band b(height);
    b.addText(QRectF(0, 0, 200, height), text, TextStyle::base());
    return b;
}

// Texts of one page, in order.
QStringList texts(const Page& page) {
    QStringList out;
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

// Returns the top of the first text that matches in full. A missing text gives -1, which cannot
// pass for a real position here, since the expected ones start at the top margin of 37.8 units.
double yOf(const Page& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text) return i.rect.y();
    return -1;
}

}  // namespace

TEST(ReportLayout, BandsFlowIntoPagesWithHeadersFootersAndPageNumbers) {
    // Content height of A4 with 10 mm margins: 277 mm = 1046.9 units; footer 30 leaves 1016.9.
    Report r;
    r.setReportHeader(textBand(100, QStringLiteral("报表头")));
    r.setPageHeader(textBand(50, QStringLiteral("页头")));
    Band footer(30);
    // The total for {pages} is known only once the last band has been placed, so page 1 showing
    // 共2页 proves that it is filled in after the flow.
    footer.addPageNumber(QRectF(0, 0, 200, 30), QStringLiteral("第{page}页 共{pages}页"), TextStyle::base());
    r.setPageFooter(footer);
    for (int i = 1; i <= 40; ++i) r.addDetail(textBand(25, QStringLiteral("明细%1").arg(i)));
    r.setSummary(textBand(60, QStringLiteral("合计")));
    const Document doc = r.layout(QStringLiteral("测试"));

    // This must be an ASSERT: the references to pages 0 and 1 below would be out of range if the
    // layout made fewer pages.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.title(), QStringLiteral("测试"));
    const double top = mmToUnits(10);
    const Page& p1 = doc.pages()[0];
    const Page& p2 = doc.pages()[1];
    // Page 1: report header, page header, then as many details as fit above the footer.
    EXPECT_NEAR(yOf(p1, QStringLiteral("报表头")), top, 1e-9);
    EXPECT_NEAR(yOf(p1, QStringLiteral("页头")), top + 100, 1e-9);
    EXPECT_NEAR(yOf(p1, QStringLiteral("明细1")), top + 150, 1e-9);
    // (1016.9 - 150) / 25 = 34.7 -> 34 details on page 1.
    EXPECT_TRUE(texts(p1).contains(QStringLiteral("明细34")));
    EXPECT_FALSE(texts(p1).contains(QStringLiteral("明细35")));
    // Page 2: the page header again, no report header, the rest and the summary.
    EXPECT_FALSE(texts(p2).contains(QStringLiteral("报表头")));
    EXPECT_NEAR(yOf(p2, QStringLiteral("页头")), top, 1e-9);
    EXPECT_NEAR(yOf(p2, QStringLiteral("明细35")), top + 50, 1e-9);
    // Page 1 took 34 of the 40 details, so 6 lie between the page header and the summary: 50 + 6 *
    // 25 = 200 units below the margin.
    EXPECT_NEAR(yOf(p2, QStringLiteral("合计")), top + 50 + 6 * 25, 1e-9);
    // Footer at the bottom of each page with the page numbers filled in.
    const double footerY = mmToUnits(297 - 10) - 30;
    // The footer is pinned to the bottom margin and does not follow the content: page 2 ends its
    // bands 260 units below the top margin, yet its footer is at the same height as on page 1.
    EXPECT_NEAR(yOf(p1, QStringLiteral("第1页 共2页")), footerY, 1e-9);
    EXPECT_NEAR(yOf(p2, QStringLiteral("第2页 共2页")), footerY, 1e-9);
}

TEST(ReportLayout, SummaryThatDoesNotFitMovesToANewPage) {
    Report r;
    r.setPageHeader(textBand(50, QStringLiteral("页头")));
    // 1046.9 - 50 = 996.9: 39 details of 25 = 975 leave 21.9, too little for a summary of 22.
    for (int i = 1; i <= 39; ++i) r.addDetail(textBand(25, QStringLiteral("明细%1").arg(i)));
    r.setSummary(textBand(22, QStringLiteral("合计")));
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    // Comparing the whole list also shows that no detail is carried over along with the summary.
    EXPECT_EQ(texts(doc.pages()[1]), (QStringList{QStringLiteral("页头"), QStringLiteral("合计")}));

    // Items that reach below the band's height count when checking the fit.
    Report r2;
    for (int i = 1; i <= 41; ++i) r2.addDetail(textBand(25, QStringLiteral("明细%1").arg(i)));
    // The band claims 10 units while its text reaches down to 30, so the two ways of measuring it
    // give different page counts.
    Band tall(10);
    tall.addText(QRectF(0, 0, 100, 30), QStringLiteral("合计"), TextStyle::base());
    r2.setSummary(tall);
    // 41 * 25 = 1025, 21.9 left: height 10 would fit, extent 30 does not.
    EXPECT_EQ(r2.layout().pageCount(), 2);
}

TEST(ReportLayout, EmptyReportAndOversizedBandsStillMakePages) {
    Report empty;
    empty.setReportHeader(textBand(70, QStringLiteral("标题")));
    empty.setSummary(textBand(60, QStringLiteral("合计")));
    const Document doc = empty.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(texts(doc.pages()[0]), (QStringList{QStringLiteral("标题"), QStringLiteral("合计")}));

    Report huge;
    // 2000 units exceed the content height of 1046.9, so a fresh page does not help and the band
    // has to be placed regardless. A count of exactly 2 also rules out a blank page before the
    // first band.
    huge.addDetail(textBand(2000, QStringLiteral("大")));
    huge.addDetail(textBand(2000, QStringLiteral("大2")));
    EXPECT_EQ(huge.layout().pageCount(), 2);  // one band per page, no endless loop
}

TEST(ReportLayout, GroupHeadersStayWithTheirFirstLineAndRepeat) {
    Report r;
    r.setPageHeader(textBand(50, QStringLiteral("页头")));
    for (int i = 1; i <= 38; ++i) r.addDetail(textBand(25, QStringLiteral("前%1").arg(i)));
    // 50 + 38 * 25 = 1000: 46.9 left, the group header (30) fits but not with its first line (25).
    r.beginGroup(textBand(30, QStringLiteral("组头")), true);
    // Page 2 has 1046.9 - 50 - 30 = 966.9 units for group lines, which is 38 of them. The other 7
    // go to page 3, so the group is still open at that break.
    for (int i = 1; i <= 45; ++i) r.addDetail(textBand(25, QStringLiteral("组%1").arg(i)));
    r.endGroup(textBand(20, QStringLiteral("组尾")));
    r.addDetail(textBand(25, QStringLiteral("后")));
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList p1 = texts(doc.pages()[0]);
    const QStringList p2 = texts(doc.pages()[1]);
    const QStringList p3 = texts(doc.pages()[2]);
    EXPECT_FALSE(p1.contains(QStringLiteral("组头")));
    EXPECT_EQ(p2.mid(0, 3), (QStringList{QStringLiteral("页头"), QStringLiteral("组头"), QStringLiteral("组1")}));
    // Page 3 starts inside the group: page header, then the group header again.
    EXPECT_EQ(p3.mid(0, 2), (QStringList{QStringLiteral("页头"), QStringLiteral("组头")}));
    // No page footer is set, so the last text of the page is the detail added after the group was
    // closed.
    EXPECT_EQ(p3.back(), QStringLiteral("后"));
    EXPECT_TRUE(p3.contains(QStringLiteral("组尾")));
}

// Dumped positions are page coordinates: the margin of 37.8 is added to the place within the band.
// The text at y 2 is therefore listed at 39.8, and the rule from x 0 to 718 at height 38.5 runs
// from 37.8 to 755.8 at 76.3.
TEST(ReportLayout, DumpListsEveryItemWithItsPlace) {
    Report r;
    Band b(40);
    TextStyle s;
    s.family = QStringLiteral("WenQuanYi Micro Hei");
    s.pointSize = 18;
    s.bold = true;
    s.color = QColor(0, 78, 155);
    b.addText(QRectF(0, 2, 718, 30), QStringLiteral("公司"), s, Qt::AlignCenter);
    b.addHLine(38.5, 0, 718, 3, QColor(0, 78, 155));
    b.addRect(QRectF(10, 10, 20, 5));
    // The picture's pixel size matches its rectangle, and the dump gives both: 50.0 48.0 for the
    // place and 50x48 for the image.
    QImage img(50, 48, QImage::Format_RGB32);
    img.fill(Qt::red);
    b.addPicture(QRectF(4, 11, 50, 48), img);
    r.setReportHeader(b);
    EXPECT_EQ(r.layout().dump(),
              QStringLiteral("page 1/1\n"
                             "T 37.8 39.8 718.0 30.0 cm \"WenQuanYi Micro Hei\" 18b #004e9b | 公司\n"
                             "L 37.8 76.3 755.8 76.3 w=3.0 #004e9b\n"
                             "R 47.8 47.8 20.0 5.0 w=1.0\n"
                             "P 41.8 48.8 50.0 48.0 50x48\n"));
}

TEST(ReportPaint, PagesPaintOnImagesPdfAndPrinters) {
    Report r;
    Band b(100);
    TextStyle big;
    big.pointSize = 28;
    b.addText(QRectF(0, 0, 718, 60), QStringLiteral("客户直骨入库单"), big, Qt::AlignCenter);
    b.addHLine(80, 0, 718, 2);
    r.setReportHeader(b);
    const Document doc = r.layout(QStringLiteral("入库单"));

    // The same page at two resolutions: ink in the same places, scaled.
    const QImage low = renderPage(doc, 0, 96);
    const QImage high = renderPage(doc, 0, 192);
    // A4 is 210 by 297 mm, or 793.7 by 1122.5 pixels at 96 dpi. Each resolution is rounded from
    // the paper size, so the width at 192 dpi is 1587 and not twice 794.
    EXPECT_EQ(low.size(), QSize(794, 1123));
    EXPECT_EQ(high.size(), QSize(1587, 2245));
    // Counts the rows in [from, to) that hold at least one dark pixel. The break makes a row count
    // once however much ink it has, and the threshold of 128 ignores faint smoothing at the edges
    // of glyphs.
    auto inkRows = [](const QImage& img, int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ++n;
                    break;
                }
        return n;
    };
    EXPECT_GT(inkRows(low, 38, 98), 10);              // the text
    EXPECT_EQ(inkRows(low, 100, 115), 0);             // white between text and rule
    EXPECT_GE(inkRows(low, 116, 120), 1);             // the rule at 37.8 + 80
    // The same text range as at 96 dpi with both ends doubled, 38 to 76 and 98 to 196, and so
    // twice the minimum number of rows.
    EXPECT_GT(inkRows(high, 76, 196), 20);
    EXPECT_EQ(inkRows(low, 130, low.height()), 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
    writePdf(doc, pdf, doc.title());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    f.close();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text check is optional: on a machine without pdftotext it is skipped and the test still
    // passes. The "-" argument sends the extracted text to standard output.
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("客户直骨入库单")));
    }

    // With PdfFormat the QPrinter path runs into a file, so no physical printer is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    printDocument(doc, printer);
    EXPECT_GT(QFileInfo(printed).size(), 1000);

    // A file that cannot be created has to surface as an Error. The missing folder lies inside the
    // fresh temporary directory, so it cannot exist by chance.
    EXPECT_THROW(writePdf(doc, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))), Error);
}
