/*
 * Lays out stock-in bills and stock-in returns from a fixture database and checks the finished
 * pages: texts, rules, pictures, fonts, positions and warnings. A test adjusts rows or print
 * settings in its BillFixture, asks stockInBillDocument or stockInReturnDocument for a Document,
 * then searches the page items by their printed text. Print settings reach the layout through the
 * fixture's cache, so a change to them counts only after a reload. Expected positions are built
 * from the 10 mm margin plus fixed band heights and column widths, so a change of the design has
 * to be repeated here. The last tests work one level lower, on the print data the readers return
 * and on the refusal of figures that are not numbers.
 */
#include "billfixture.h"

#include "engine/output.h"
#include "layouts/billprinttemplate.h"
#include "layouts/stockin/stockinbillprints.h"
#include "shell/printpictures.h"
#include "sales/salesprint.h"
#include "sales/salesreturnprint.h"
#include "stockin/stockinprint.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::report;
using kv::test::BillFixture;

namespace {

// The whole text of the item has to match, so a caption with its colon or an amount with its
// currency sign must be given in full. Returns the first match in item order, or null. The pointer
// points into page.items and is valid only as long as the document that owns the page.
const PageItem* findText(const Page& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text) return &i;
    return nullptr;
}

// Counts over all pages, unlike findText, so a count of 0 shows that a text is gone from the
// entire document.
int countText(const Document& doc, const QString& text) {
    int n = 0;
    for (const Page& p : doc.pages())
        for (const PageItem& i : p.items)
            if (i.kind == PageItem::Kind::Text && i.text == text) ++n;
    return n;
}

// A rule counts as vertical when both its left and its right edge lie within 0.01 of x. A
// horizontal rule that merely starts at x fails on its right edge.
bool hasVerticalRuleAt(const Page& page, double x) {
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Line && std::abs(i.rect.left() - x) < 0.01 && std::abs(i.rect.right() - x) < 0.01)
            return true;
    return false;
}

// Saves the pages as PNG files and the document as PDF when KV_REPORT_PNG_DIR is set (to look
// at a layout).
void maybeSavePng(const Document& doc, const QString& name) {
    // Unset and empty are treated alike, so a normal test run writes no files.
    const QString dir = qEnvironmentVariable("KV_REPORT_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // Page indexes start at 0 but the file names count from 1: the first page of rkd_print becomes
    // rkd_print-1.png.
    for (int p = 0; p < doc.pageCount(); ++p)
        renderPage(doc, p, 110).save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
    writePdf(doc, QDir(dir).filePath(name + QStringLiteral(".pdf")), doc.title());
}

// x of a column's left edge on the page (left margin 37.8 + sum of the widths before it).
double columnX(const std::vector<double>& widths, std::size_t index) {
    // Index 0 gives the margin itself. For the plain form's column 3 the sum is 37.8 + 40 + 104 +
    // 131 = 312.8. The index may not exceed the number of widths.
    double x = mmToUnits(10);
    for (std::size_t i = 0; i < index; ++i) x += widths[i];
    return x;
}

}  // namespace

// Covers the two forms (plain and VAT) for both bill and return. The full text dump of each
// document is compared, so a shift of any dumped item shows up here even where the narrower tests
// below do not look.
TEST(StockInBillPrints, FourLayoutsMatchTheirExpectedPages) {
    BillFixture f;
    struct Case {
        QString number;
        bool isReturn;
        QString file;
        QString caption;
    } cases[] = {
        {BillFixture::kPlain, false, QStringLiteral("rkd_print.txt"), QStringLiteral("入库单")},
        {BillFixture::kVat, false, QStringLiteral("rkd_print_zzs.txt"), QStringLiteral("入库单")},
        {BillFixture::kReturnPlain, true, QStringLiteral("rkth_print.txt"), QStringLiteral("入库退货单")},
        {BillFixture::kReturnVat, true, QStringLiteral("rkth_print_zzs.txt"), QStringLiteral("入库退货单")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The return layout takes one more argument than the bill layout, the name of the person,
        // which is printed on the form.
        const Document doc = c.isReturn
                                 ? stockInReturnDocument(f.db(), f.settings(), c.number, QStringLiteral("admin"))
                                 : stockInBillDocument(f.db(), f.settings(), c.number);
        EXPECT_EQ(doc.title(), c.caption);
        EXPECT_TRUE(doc.warnings().isEmpty()) << doc.warnings().join(u'\n').toStdString();
        EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), c.file));
        // Dropping the last four characters removes ".txt", so rkd_print.txt gives pictures named
        // after rkd_print.
        maybeSavePng(doc, c.file.chopped(4));
    }
}

// Checks single values that must come from the bill, the supplier file and the settings. Plain
// forms show amounts with two decimals and VAT forms with four, so the same kind of figure is
// expected as ￥1250.00 on one and ￥452.0000 on the other.
TEST(StockInBillPrints, FooterAndHeaderValuesFollowTheBill) {
    BillFixture f;
    const Document plain = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
    const Page& p = plain.pages().at(0);
    for (const char* text : {"入 库 单", "供货单位：", "华东汽配有限公司", "单号：", "RK20261214-0001", "￥5.00", "￥20.00",
                             "￥1250.00", "壹仟贰佰伍拾圆整", "月度补货", "张三", "*** 货物请当面点清，谢谢惠顾！ ***",
                             "Korvex软件(400-860-1234)", "12.50", "125.00"})
        EXPECT_NE(findText(p, QString::fromUtf8(text)), nullptr) << text;

    const Document vat = stockInBillDocument(f.db(), f.settings(), BillFixture::kVat);
    const Page& v = vat.pages().at(0);
    // The total is the net amount plus the tax: 400 + 52 = 452, which is also the amount written
    // in words. The closing bracket after 52.0000 is part of the printed text, and findText would
    // miss the item without it.
    for (const char* text : {"电话：", "税号：", "91330200MA2H3K4L5X", "开户银行：", "工商银行宁波分行", "帐号：",
                             "3901234567890123", "￥400.0000", "￥52.0000】", "￥452.0000", "肆佰伍拾贰圆整",
                             "No.00123456", "100.0000", "56.5000"})
        EXPECT_NE(findText(v, QString::fromUtf8(text)), nullptr) << text;
    // Freight 0 and discount 0: no 优惠金额 / 运费 row.
    EXPECT_EQ(findText(v, QStringLiteral("优惠金额：")), nullptr);
    EXPECT_EQ(findText(v, QStringLiteral("运费：")), nullptr);
    // The VAT form has no origin column.
    EXPECT_EQ(findText(v, QStringLiteral("产地")), nullptr);

    const Document ret = stockInReturnDocument(f.db(), f.settings(), BillFixture::kReturnPlain, QStringLiteral("王五"));
    const Page& r = ret.pages().at(0);
    for (const char* text : {"入 库 退 货 单", "退货单位：", "质量问题", "王五", "￥360.00", "叁佰陆拾圆整", "180.00"})
        EXPECT_NE(findText(r, QString::fromUtf8(text)), nullptr) << text;
    // The return form carries no discount caption, although the first bill, which these goods came
    // from, has a discount.
    EXPECT_EQ(findText(r, QStringLiteral("优惠金额：")), nullptr);
}

// The printed title depends on the letters at the start of the bill number. RDB gives the transfer
// title, and an unknown prefix such as XX falls back to the ordinary stock-in title. The supplier
// caption stays the same for all three.
TEST(StockInBillPrints, TitleFollowsTheNumberPrefix) {
    BillFixture f;
    struct Case {
        const char* number;
        const char* title;
    } cases[] = {{"RK20261214-0009", "入 库 单"}, {"RDB20261214-0001", "入 库 调 拨 单"}, {"XX20261214-0001", "入 库 单"}};
    for (const Case& c : cases) {
        f.addBill(QString::fromUtf8(c.number), QStringLiteral("普通发票"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("0"));
        const Document doc = stockInBillDocument(f.db(), f.settings(), QString::fromUtf8(c.number));
        EXPECT_NE(findText(doc.pages()[0], QString::fromUtf8(c.title)), nullptr) << c.number;
        EXPECT_NE(findText(doc.pages()[0], QStringLiteral("供货单位：")), nullptr) << c.number;
    }
}

// The row with freight and discount is printed as a whole or not at all: one value other than zero
// is enough to bring in both. With freight 0 and discount 5 the plain form shows ￥0.00 beside
// ￥5.00.
TEST(StockInBillPrints, FreightRowPrintsWhenFreightOrDiscountIsNotZero) {
    BillFixture f;
    struct Case {
        const char* number;
        const char* fplx;
        const char* yf;
        const char* yhje;
        const char* freight;   // printed freight, empty = no row
        const char* discount;
        // Height of the footer in page units, up to the bottom of the brand credit. The optional
        // row accounts for the difference: 87 - 64 = 23 on the plain form and 108 - 86 = 22 on the
        // VAT form.
        double summaryHeight;
    } cases[] = {
        {"RK20261214-0010", "普通发票", "0", "0", "", "", 64},
        {"RK20261214-0011", "普通发票", "0", "5", "￥0.00", "￥5.00", 87},
        {"RK20261214-0012", "普通发票", "", "", "", "", 64},  // empty fields read as 0
        {"RK20261214-0013", "增值税发票", "0", "5", "￥0.0000", "￥5.0000", 108},
        {"RK20261214-0014", "增值税发票", "0", "0", "", "", 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        f.addBill(QString::fromUtf8(c.number), QString::fromUtf8(c.fplx), QString::fromUtf8(c.yf),
                  QString::fromUtf8(c.yhje), QStringLiteral("100"));
        const Document doc = stockInBillDocument(f.db(), f.settings(), QString::fromUtf8(c.number));
        const Page& p = doc.pages()[0];
        const PageItem* caption = findText(p, QStringLiteral("运费："));
        // An empty freight text in the table stands for the missing row, so both captions have to
        // be absent, not just the freight one.
        if (QString::fromUtf8(c.freight).isEmpty()) {
            EXPECT_EQ(caption, nullptr);
            EXPECT_EQ(findText(p, QStringLiteral("优惠金额：")), nullptr);
        } else {
            ASSERT_NE(caption, nullptr);
            EXPECT_NE(findText(p, QString::fromUtf8(c.freight)), nullptr);
            EXPECT_NE(findText(p, QString::fromUtf8(c.discount)), nullptr);
        }
        // The rows below move up: the footer (after title band and bill header, no lines) ends
        // with the brand credit at the band's designed height.
        const PageItem* brand = findText(p, brandCredit());
        ASSERT_NE(brand, nullptr);
        // The bill header is 10 units higher on the VAT form.
        const double headerHeight = QString::fromUtf8(c.fplx) == QStringLiteral("增值税发票") ? 110 : 100;
        // With no detail lines the bands follow each other directly. For bill 0011 that is 37.8 +
        // 70 + 100 + 87 = 294.8, and without the freight row 271.8. A row that was hidden but
        // still took up its space would fail here.
        EXPECT_NEAR(brand->rect.bottom(), mmToUnits(10) + 70 + headerHeight + c.summaryHeight, 1e-9);
    }
}

// Turns one print switch off at a time and compares the page with the one made before. A hidden
// column has to lose its title, its values and its left rule, while the other columns keep their
// places.
TEST(StockInBillPrints, SwitchesHideCompanyNameAndColumns) {
    struct Case {
        const char* column;
        QStringList hidden;  // texts that disappear
        int ruleColumn;      // plain column whose left rule disappears, -1 none
    } cases[] = {
        {"kv_dybt", {QStringLiteral("恒通汽配汽修服务中心")}, -1},
        {"kv_dycx", {QStringLiteral("车型"), QStringLiteral("桑塔纳"), QStringLiteral("捷达")}, 3},
        {"kv_dycd", {QStringLiteral("产地"), QStringLiteral("上海"), QStringLiteral("德国")}, 4},
        {"kv_dyhw", {QStringLiteral("货位"), QStringLiteral("A-01"), QStringLiteral("B-12")}, 9},
    };
    // Widths of the ten columns of the plain form, from left to right. ruleColumn in the table
    // above is an index into this list, and the widths have to agree with the layout for the rule
    // checks to look in the right place.
    const std::vector<double> widths = {40, 104, 131, 102, 59, 34, 34, 76, 87, 48};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // A new fixture for each case, because a switch turned off in the previous round would
        // otherwise still be off in the "before" document.
        BillFixture f;
        const Document before = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
        f.setPrintSetting(QString::fromUtf8(c.column), QStringLiteral("否"));
        const Document after = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
        for (const QString& t : c.hidden) {
            // The text must have been there before the switch; otherwise a misspelt text would
            // pass the zero check below without proving anything.
            EXPECT_GT(countText(before, t), 0) << t.toStdString();
            EXPECT_EQ(countText(after, t), 0) << t.toStdString();
        }
        // Column 9 is the last one, so it has no next rule to look for and the bound below skips
        // that check: 9 + 1 is not less than 10.
        if (c.ruleColumn >= 0) {
            const double x = columnX(widths, std::size_t(c.ruleColumn));
            EXPECT_TRUE(hasVerticalRuleAt(before.pages()[0], x));
            EXPECT_FALSE(hasVerticalRuleAt(after.pages()[0], x));
            // No column moves: the next column's rule stays where it was.
            if (std::size_t(c.ruleColumn) + 1 < widths.size()) {
                EXPECT_TRUE(hasVerticalRuleAt(after.pages()[0], columnX(widths, std::size_t(c.ruleColumn) + 1)));
            }
        } else {
            // Without the company name the address block still prints.
            for (const char* t : {"地址：", "杭州市西湖区文三路100号", "电话：", "0571-86001234", "邮编：", "310012", "传真："})
                EXPECT_NE(findText(after.pages()[0], QString::fromUtf8(t)), nullptr) << t;
        }
    }
}

TEST(StockInBillPrints, TitleFontSizeAndStyleComeFromTheSettings) {
    struct Case {
        const char* btys;
        bool bold, italic, underline, strike;
    } cases[] = {{"常规", false, false, false, false}, {"粗体", true, false, false, false},
                 {"斜体", false, true, false, false},  {"粗斜体", true, true, false, false},
                 {"下划线", false, false, true, false}, {"删除线", false, false, false, true},
                 {"花体", true, false, false, false}};  // unknown: the designed style (bold)
    // One fixture serves all cases: size and font are set once and stay, while the style is
    // overwritten in every round.
    BillFixture f;
    f.setPrintSetting(QStringLiteral("kv_size"), QStringLiteral("22"));
    f.setPrintSetting(QStringLiteral("kv_font"), QStringLiteral("Noto Sans CJK SC"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.btys);
        f.setPrintSetting(QStringLiteral("kv_btys"), QString::fromUtf8(c.btys));
        const Document doc = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
        // The company name and the bill title share the same font settings, so both are checked.
        for (const char* t : {"恒通汽配汽修服务中心", "入 库 单"}) {
            const PageItem* i = findText(doc.pages()[0], QString::fromUtf8(t));
            ASSERT_NE(i, nullptr);
            EXPECT_EQ(i->style.family, QStringLiteral("Noto Sans CJK SC"));
            EXPECT_EQ(i->style.pointSize, 22);
            EXPECT_EQ(i->style.bold, c.bold);
            EXPECT_EQ(i->style.italic, c.italic);
            EXPECT_EQ(i->style.underline, c.underline);
            EXPECT_EQ(i->style.strikeOut, c.strike);
        }
        // Everything else keeps the base font.
        EXPECT_EQ(findText(doc.pages()[0], QStringLiteral("供货单位："))->style, TextStyle{QStringLiteral("WenQuanYi Micro Hei")});
    }
}

TEST(StockInBillPrints, DetailHeightComesFromTheSettingsAndBadNumbersStopTheSettings) {
    BillFixture f;
    // Rows are stacked without gaps, so the distance between two neighbouring lines equals the row
    // height. JL-001 and SC-220 are neighbours on the first bill.
    f.setPrintSetting(QStringLiteral("kv_hhjj"), QStringLiteral("40"));
    Document doc = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
    const double y1 = findText(doc.pages()[0], QStringLiteral("JL-001"))->rect.y();
    const double y2 = findText(doc.pages()[0], QStringLiteral("SC-220"))->rect.y();
    EXPECT_NEAR(y2 - y1, 40, 1e-9);
    EXPECT_NEAR(findText(doc.pages()[0], QStringLiteral("JL-001"))->rect.height(), 40, 1e-9);

    // A size that is not a whole number: a warning, and font, style, height and pictures keep the design.
    f.setPrintSetting(QStringLiteral("kv_size"), QStringLiteral("18.5"));
    // A valid style is stored along with the bad size to show that settings after the failing one
    // are not applied either: the title must not turn italic.
    f.setPrintSetting(QStringLiteral("kv_btys"), QStringLiteral("斜体"));
    doc = stockInBillDocument(f.db(), f.settings(), BillFixture::kPlain);
    // Asserted rather than expected, since the next line reads the first warning and needs it to
    // exist.
    ASSERT_EQ(doc.warnings().size(), 1);
    EXPECT_EQ(doc.warnings()[0], QStringLiteral("“18.5”不是有效的整数值。"));
    const PageItem* title = findText(doc.pages()[0], QStringLiteral("入 库 单"));
    EXPECT_EQ(title->style.pointSize, 17);
    EXPECT_FALSE(title->style.italic);
    // The 40 stored above is still in the table, yet the row falls back to its designed 25,
    // because the height is applied after the size that failed.
    EXPECT_NEAR(findText(doc.pages()[0], QStringLiteral("JL-001"))->rect.height(), 25, 1e-9);
    // The fixture has a logo that would normally print, so its absence also comes from the
    // settings stopping early.
    for (const PageItem& i : doc.pages()[0].items) EXPECT_NE(i.kind, PageItem::Kind::Picture);
    // Settings before it were applied.
    EXPECT_NE(findText(doc.pages()[0], QStringLiteral("恒通汽配汽修服务中心")), nullptr);
}

// Follows picture rows from the table to the page: which slot a row goes to, which row wins when a
// slot is given twice, and where reading stops at a bad position.
TEST(StockInBillPrints, PicturesGoToTheirSlots) {
    BillFixture f;
    Database& db = f.db();
    // Each call below uses a different bitmap width, so the width found on the page tells which
    // row the picture came from.
    auto addPicture = [&](const QString& xh, int w, const QString& top, const QString& left) {
        db.insertRow(QStringLiteral("vm64_xtxz_photo"), {{QStringLiteral("PHOTO"), BillFixture::logoBitmap(w, 20)},
                                                         {QStringLiteral("xh"), xh},
                                                         {QStringLiteral("p_top"), top},
                                                         {QStringLiteral("p_left"), left}});
    };
    addPicture(QStringLiteral("7"), 31, QStringLiteral("1"), QStringLiteral("1"));    // ignored
    addPicture(QStringLiteral("0"), 32, QStringLiteral("1"), QStringLiteral("1"));    // ignored
    addPicture(QStringLiteral("2"), 33, QStringLiteral("5"), QStringLiteral("600"));  // replaced below
    addPicture(QStringLiteral("2"), 34, QStringLiteral("6"), QStringLiteral("610"));
    // Collects pointers into the document's first page, in item order. They have to be collected
    // again whenever the document is replaced.
    auto pictures = [](const Document& doc) {
        std::vector<const PageItem*> out;
        for (const PageItem& i : doc.pages()[0].items)
            if (i.kind == PageItem::Kind::Picture) out.push_back(&i);
        return out;
    };
    // No reload is needed after adding pictures: the rows are read through the database argument,
    // not from the cached settings.
    Document doc = stockInBillDocument(db, f.settings(), BillFixture::kPlain);
    auto pics = pictures(doc);
    // Four rows were added to the fixture's one, but only slots 1 and 2 print. Numbers 0 and 7
    // name no slot, and the two rows for slot 2 share one picture.
    ASSERT_EQ(pics.size(), 2u);
    const double m = mmToUnits(10);
    EXPECT_EQ(pics[0]->image.width(), 48);  // slot 1 of the fixture at left 8, top 10
    EXPECT_NEAR(pics[0]->rect.x(), m + 8, 1e-9);
    EXPECT_NEAR(pics[0]->rect.y(), m + 10, 1e-9);
    EXPECT_EQ(pics[1]->image.width(), 34);  // the later row of slot 2, at its natural size
    EXPECT_NEAR(pics[1]->rect.x(), m + 610, 1e-9);
    EXPECT_NEAR(pics[1]->rect.width(), 34, 1e-9);
    EXPECT_NEAR(pics[1]->rect.height(), 20, 1e-9);

    // Pictures are printed only when switched on.
    f.setPrintSetting(QStringLiteral("kv_dyhb"), QStringLiteral("否"));
    // The document is a temporary, so its item pointers are dead after this statement. Only the
    // emptiness of the list is used.
    EXPECT_TRUE(pictures(stockInBillDocument(db, f.settings(), BillFixture::kPlain)).empty());
    // Switched on again, as the next check would otherwise find no pictures for the wrong reason.
    f.setPrintSetting(QStringLiteral("kv_dyhb"), QStringLiteral("是"));

    // A position that is not a whole number stops the pictures there, with a warning.
    db.exec(QStringLiteral("UPDATE vm64_xtxz_photo SET p_top = 'x' WHERE xh = '1'"));
    doc = stockInBillDocument(db, f.settings(), BillFixture::kPlain);
    EXPECT_EQ(doc.warnings(), QStringList{QStringLiteral("“x”不是有效的整数值。")});
    // doc was assigned anew, so the pointers gathered from the previous document can no longer be
    // used.
    pics = pictures(doc);
    ASSERT_EQ(pics.size(), 1u);  // slot 1 got its bitmap at the designed place; slot 2 was not reached
    EXPECT_EQ(pics[0]->image.width(), 48);
}

TEST(StockInBillPrints, EmptyFooterNoteAndBillWithoutLines) {
    BillFixture f;
    // This goes straight to the table and leaves the cache as it was, so the reload below is what
    // makes the empty note visible to the layout.
    f.db().exec(QStringLiteral("UPDATE vm64_xtxz_qyxx SET zjxx = ''"));
    f.reloadSettings();
    f.addBill(QStringLiteral("RK20261214-0020"), QStringLiteral("普通发票"), QStringLiteral("0"), QStringLiteral("0"),
              QStringLiteral("0"));
    const Document doc = stockInBillDocument(f.db(), f.settings(), QStringLiteral("RK20261214-0020"));
    ASSERT_EQ(doc.pageCount(), 1);
    // The stars around the note are printed even when the note is empty, which leaves the two
    // blanks side by side.
    EXPECT_NE(findText(doc.pages()[0], QStringLiteral("***  ***")), nullptr);
    EXPECT_NE(findText(doc.pages()[0], QStringLiteral("零件名称")), nullptr);
    EXPECT_NE(findText(doc.pages()[0], QStringLiteral("零")), nullptr);  // amount in words of 0
    EXPECT_NE(findText(doc.pages()[0], QStringLiteral("￥0.00")), nullptr);

    // A number that is not on file throws instead of giving an empty form. The bill without lines
    // above shows the difference: it has a header, so it prints.
    EXPECT_THROW(stockInBillDocument(f.db(), f.settings(), QStringLiteral("RK20990101-0001")), Error);
}

// Uses enough lines to force exactly one page break, then checks what is repeated, what is printed
// once and that no line is lost or moved at the break.
TEST(StockInBillPrints, LongBillRepeatsTheBillHeaderOnEveryPage) {
    BillFixture f;
    const QString number = QStringLiteral("RK20261214-0030");
    // The payable fits the lines added below: 60 lines of 1 piece at 10 make 600, plus freight 10
    // gives 610.
    f.addBill(number, QStringLiteral("普通发票"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("610"));
    // The part codes are padded to three digits, P-001 to P-060, so that no code is the start of
    // another.
    for (int i = 1; i <= 60; ++i)
        f.addLine(number, QString::number(i), QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0')),
                  QStringLiteral("配件%1").arg(i), QStringLiteral("1"), QStringLiteral("10"));
    const Document doc = stockInBillDocument(f.db(), f.settings(), number);
    maybeSavePng(doc, QStringLiteral("rkd_print_long"));
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(test::matchesExpected(doc.dump().toUtf8(), QStringLiteral("rkd_print_long.txt")));
    const Page& p1 = doc.pages()[0];
    const Page& p2 = doc.pages()[1];
    // The company title band only on the first page; the bill header and column titles on both.
    EXPECT_NE(findText(p1, QStringLiteral("恒通汽配汽修服务中心")), nullptr);
    EXPECT_EQ(findText(p2, QStringLiteral("恒通汽配汽修服务中心")), nullptr);
    for (const char* t : {"入 库 单", "单号：", "序号", "零件编码", "金额"}) {
        EXPECT_NE(findText(p1, QString::fromUtf8(t)), nullptr) << t;
        EXPECT_NE(findText(p2, QString::fromUtf8(t)), nullptr) << t;
    }
    const double m = mmToUnits(10);
    // Without the company band the bill header starts right at the top margin on page 2.
    EXPECT_NEAR(findText(p2, QStringLiteral("入 库 单"))->rect.y(), m, 1e-9);
    // Lines continue in order across the break; the footer comes after the last line only.
    int lastOnP1 = 0;
    // Does not stop at the first match, so it ends with the highest line number found on page 1.
    // The next number must then open page 2.
    for (int i = 1; i <= 60; ++i)
        if (findText(p1, QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0')))) lastOnP1 = i;
    ASSERT_GT(lastOnP1, 30);
    EXPECT_NE(findText(p2, QStringLiteral("P-%1").arg(lastOnP1 + 1, 3, 10, QLatin1Char('0'))), nullptr);
    // The first line on page 2 sits right under the repeated 100-unit header, at 37.8 + 100 =
    // 137.8, with no room left for the 70-unit company band.
    EXPECT_NEAR(findText(p2, QStringLiteral("P-%1").arg(lastOnP1 + 1, 3, 10, QLatin1Char('0')))->rect.y(), m + 100,
                1e-9);
    EXPECT_EQ(findText(p1, QStringLiteral("金额大写：")), nullptr);
    EXPECT_NE(findText(p2, QStringLiteral("金额大写：")), nullptr);
}

// A bill an earlier release stored with blanks around its invoice type prints the VAT layout of its
// type all the same, on every bill that prints one.
TEST(PrintData, AVatTypeStoredWithBlanksIsVat) {
    // The blanks include an ideographic space in front and a tab behind, not only plain spaces. An
    // empty type counts as not VAT.
    const std::pair<const char*, bool> types[] = {
        {"增值税发票", true}, {"增值税发票 ", true}, {"\u3000增值税发票\t", true}, {"普通发票", false}, {"", false}};
    for (const auto& [type, vat] : types) {
        const QString t = QString::fromUtf8(type);
        // The three print data types each have their own isVat, so all of them are checked with
        // the same stored text to keep them in step.
        stockin::BillPrintData stockIn;
        stockIn.fplx = t;
        sales::SalesPrintData sale;
        sale.fplx = t;
        sales::SalesReturnPrintData ret;
        ret.fplx = t;
        EXPECT_EQ(stockIn.isVat(), vat) << type;
        EXPECT_EQ(sale.isVat(), vat) << type;
        EXPECT_EQ(ret.isVat(), vat) << type;
    }
}

TEST(StockInPrintData, ReadsLinesInNumberOrderAndTheSupplierFile) {
    BillFixture f;
    const QString number = QStringLiteral("RK20261214-0040");
    f.addBill(number, QStringLiteral("增值税发票"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("10"));
    // Inserted out of order on purpose. The expected order is by number; sorting the same values
    // as text would give 1, 10, 2, 9.
    for (const char* xh : {"10", "2", "1", "9"})
        f.addLine(number, QString::fromUtf8(xh), QStringLiteral("X") + QString::fromUtf8(xh), QStringLiteral("件"),
                  QStringLiteral("1"), QStringLiteral("1"));
    const stockin::BillPrintData d = stockin::readStockInBillPrint(f.db(), number);
    QStringList order;
    for (const auto& l : d.lines) order << l.xh;
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_TRUE(d.isVat());
    // Supplier not on file: empty tax number, account and bank.
    EXPECT_TRUE(d.bank.sh.isEmpty() && d.bank.khzh.isEmpty() && d.bank.khyh.isEmpty());

    const stockin::BillPrintData v = stockin::readStockInBillPrint(f.db(), BillFixture::kVat);
    EXPECT_EQ(v.bank.sh, QStringLiteral("91330200MA2H3K4L5X"));
    // The totals are sums over the two lines, held as Money, whereas header and line figures such
    // as vm_yfje and kcsl come back as text.
    EXPECT_EQ(v.bhse_hj, Money::fromInt(400));
    EXPECT_EQ(v.se_hj, Money::fromInt(52));
    EXPECT_EQ(v.lines.at(1).ljmc, QStringLiteral("雨刮片"));

    const stockin::BillPrintData r = stockin::readReturnBillPrint(f.db(), BillFixture::kReturnVat, QStringLiteral("王五"));
    EXPECT_EQ(r.kind, stockin::BillPrintData::Kind::Return);
    EXPECT_EQ(r.vm_ywy, QStringLiteral("王五"));
    EXPECT_EQ(r.zy, QStringLiteral("型号不符"));
    // The refund on a VAT return includes the tax. One piece comes to 113, of which 13 is the tax
    // checked below.
    EXPECT_EQ(r.vm_yfje, QStringLiteral("113"));
    EXPECT_EQ(r.lines.at(0).kcsl, QStringLiteral("1"));
    EXPECT_EQ(r.lines.at(0).jh_zje_px, QStringLiteral("113.00"));
    EXPECT_EQ(r.se_hj, Money::fromInt(13));
    EXPECT_THROW(stockin::readReturnBillPrint(f.db(), QStringLiteral("RKTH1"), QString()), Error);
}

// A figure the stock-in prints show or compute with that is no number stops them, naming the
// record and the column: the page print and the text print alike (one reader), nothing laid out
// or sent. The tax split is read only on a VAT bill.
TEST(StockInPrintData, AFigureThatIsNoNumberPrintsNothing) {
    // Each case spoils one stored figure and gives the full message expected. A null message means
    // that the bill must still print: the last case damages a tax amount on a plain bill, where
    // the split is not read.
    const struct {
        const char* name;
        const char* sql;
        QString number;
        const char* message;
    } cases[] = {
        {"freight", "UPDATE vm64_rkgl_danju SET vm_yf = 'abc' WHERE vm_dh = 'RK20261214-0001'", BillFixture::kPlain,
         "单据编号为【RK20261214-0001】的记录中，【运输费用】“abc”不是数字，不能打印！"},
        {"payable", "UPDATE vm64_rkgl_danju SET vm_yfje = '待定' WHERE vm_dh = 'RK20261214-0001'", BillFixture::kPlain,
         "单据编号为【RK20261214-0001】的记录中，【应付金额】“待定”不是数字，不能打印！"},
        {"line price", "UPDATE vm64_rkgl_rkd_kd SET ckjj = '询价' WHERE ljdh = 'SC-220'", BillFixture::kPlain,
         "零件编码为【SC-220】的记录中，【进货单价】“询价”不是数字，不能打印！"},
        {"line amount", "UPDATE vm64_rkgl_rkd_kd SET jh_zje_px = '询价' WHERE ljdh = 'HHS-9'", BillFixture::kPlain,
         "零件编码为【HHS-9】的记录中，【进货金额】“询价”不是数字，不能打印！"},
        {"VAT tax", "UPDATE vm64_rkgl_rkd_kd SET se_px = '17%' WHERE ljdh = 'YS-12'", BillFixture::kVat,
         "零件编码为【YS-12】的记录中，【税额】“17%”不是数字，不能打印！"},
        {"refund", "UPDATE vm64_rkgl_khzl_th SET kv_ytje = 'abc' WHERE vm_dh_th = 'RKTH20261215-0001'", BillFixture::kReturnPlain,
         "退货单号为【RKTH20261215-0001】的记录中，【应退金额】“abc”不是数字，不能打印！"},
        {"return price", "UPDATE vm64_rkgl_rkd_kd_th SET thdj = '询价' WHERE vm_dh_th = 'RKTH20261215-0001'", BillFixture::kReturnPlain,
         "零件编码为【SC-220】的记录中，【退货单价】“询价”不是数字，不能打印！"},
        {"a split no plain form prints", "UPDATE vm64_rkgl_rkd_kd SET se_px = '17%' WHERE vm_dh = 'RK20261214-0001'", BillFixture::kPlain,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that the damage done by one statement does not reach the
        // next.
        BillFixture f;
        f.db().execScript(QString::fromUtf8(c.sql));
        // The number's prefix decides which pair of functions is called, the return ones for RKTH
        // and the bill ones for all others.
        const bool isReturn = c.number.startsWith(QLatin1String("RKTH"));
        // A null message becomes an empty string, which is what errorOf has to give when nothing
        // is thrown.
        const QString message = c.message ? QString::fromUtf8(c.message) : QString();
        EXPECT_EQ(test::errorOf([&] {
                      isReturn ? stockInReturnDocument(f.db(), f.settings(), c.number, QStringLiteral("admin"))
                               : stockInBillDocument(f.db(), f.settings(), c.number);
                  }),
                  message);
        // The reader is called by itself as well and must refuse with the same words, which shows
        // that the check takes effect before any layout.
        EXPECT_EQ(test::errorOf([&] {
                      isReturn ? stockin::readReturnBillPrint(f.db(), c.number, QStringLiteral("admin")) : stockin::readStockInBillPrint(f.db(), c.number);
                  }),
                  message);
    }
    // Print data made by hand meets the same refusal in the page layout itself.
    BillFixture f;
    // The data is read while still good and spoiled afterwards, so the reader has nothing to
    // refuse and the message can only come from layoutStockInBill.
    stockin::BillPrintData data = stockin::readStockInBillPrint(f.db(), BillFixture::kPlain);
    data.vm_yhje = QStringLiteral("面议");
    EXPECT_EQ(test::errorOf([&] { layoutStockInBill(data, f.settings(), {}); }),
              QStringLiteral("单据编号为【RK20261214-0001】的记录中，【优惠金额】“面议”不是数字，不能打印！"));
}
