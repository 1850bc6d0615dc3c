// The catalogue of grantable rights and the RightsString it writes.
#include "admin/rightscatalogue.h"
#include "shell/rights.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kv;

TEST(RightsCatalogue, FourHundredFifteenUniqueCodesOnEightTabs) {
    const QStringList& codes = RightsCatalogue::codes();
    EXPECT_EQ(codes.size(), 415);
    // A set drops duplicates, so the same size means no code occurs twice.
    EXPECT_EQ(QSet<QString>(codes.cbegin(), codes.cend()).size(), 415);
    // Accepts qx1 to qx999 without leading zeros: qx605 matches, qx0 and qx01 do not. The bound of
    // 605 is checked on the captured number below.
    const QRegularExpression form(QStringLiteral(R"(^qx([1-9]\d{0,2})$)"));
    for (const QString& c : codes) {
        const auto m = form.match(c);
        ASSERT_TRUE(m.hasMatch()) << c.toStdString();
        EXPECT_LE(m.captured(1).toInt(), 605);
    }

    struct Expect {
        const char* caption;
        int boxes;
        int headings;
    };
    // The boxes add up to the size of codes(): 19 + 44 + 23 + 76 + 91 + 68 + 76 + 18 = 415. A
    // right added to the catalogue therefore changes its tab's figure here as well as the total
    // above.
    const Expect expect[] = {{"系统管理", 19, 4}, {"基本信息", 44, 8}, {"库存管理", 23, 4}, {"采购管理", 76, 8},
                             {"销售管理", 91, 11}, {"维修管理", 68, 9}, {"财务管理", 76, 14}, {"客户管理", 18, 3}};
    const auto& tabs = RightsCatalogue::tabs();
    ASSERT_EQ(tabs.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expect[i].caption);
        EXPECT_EQ(tabs[i].caption, QString::fromUtf8(expect[i].caption));
        int boxes = 0, headings = 0;
        for (const auto& line : tabs[i].lines) {
            // Has to stop the test, since first() on an empty list is not allowed.
            ASSERT_FALSE(line.items.isEmpty());
            EXPECT_TRUE(line.items.first().isBox());  // every line starts with a box
            for (const auto& item : line.items) {
                if (item.isBox()) ++boxes;
                // Headings are counted among the boxes too: the 19 boxes of the first tab include
                // its 4 headings.
                if (item.isBox() && item.isHeading()) ++headings;
                EXPECT_FALSE(item.caption.isEmpty());
            }
        }
        EXPECT_EQ(boxes, expect[i].boxes);
        EXPECT_EQ(headings, expect[i].headings);
    }
}

TEST(RightsCatalogue, CodesAndCaptionsAsTheEditorShowsThem) {
    // Boxes are kept by code, while items without a box go to groups by caption alone, so a code
    // missing from this map has no box on any tab.
    QHash<QString, QString> caption;
    QStringList groups;
    for (const auto& tab : RightsCatalogue::tabs())
        for (const auto& line : tab.lines)
            for (const auto& item : line.items) {
                if (item.isBox()) caption.insert(item.code, item.caption);
                else groups << item.caption;
            }
    EXPECT_EQ(caption.value(QStringLiteral("qx1")), QStringLiteral("系统配置"));
    EXPECT_EQ(caption.value(QStringLiteral("qx257")), QStringLiteral("用户管理 →"));
    EXPECT_EQ(caption.value(QStringLiteral("qx6")), QStringLiteral("权限"));
    EXPECT_EQ(caption.value(QStringLiteral("qx11")), QStringLiteral("重设追款日期"));
    EXPECT_EQ(caption.value(QStringLiteral("qx17")), QStringLiteral("配件数据定义 →"));
    EXPECT_EQ(caption.value(QStringLiteral("qx404")), QStringLiteral("打旧单"));
    EXPECT_EQ(caption.value(QStringLiteral("qx261")), QStringLiteral("应收应付往来帐"));
    EXPECT_EQ(caption.value(QStringLiteral("qx247")), QStringLiteral("单据(财务)统计 →"));
    EXPECT_EQ(caption.value(QStringLiteral("qx605")), QStringLiteral("导出"));
    // Captions of sub-groups grant nothing; qx222 and the hidden report's qx254 are no boxes.
    EXPECT_FALSE(caption.contains(QStringLiteral("qx222")));
    EXPECT_FALSE(caption.contains(QStringLiteral("qx254")));
    EXPECT_FALSE(RightsCatalogue::contains(QStringLiteral("qx222")));
    EXPECT_TRUE(groups.contains(QStringLiteral("入库单号 →")));
    EXPECT_TRUE(groups.contains(QStringLiteral("退货配件 →")));
    // The editor's order: a screen's heading before its buttons.
    const QStringList& codes = RightsCatalogue::codes();
    // The order is that of the editor, not of the numbers: qx257 stands between qx2 and qx3.
    // Sorting the codes would break this and the order of the written string.
    EXPECT_EQ(codes.mid(0, 4), QStringList({QStringLiteral("qx1"), QStringLiteral("qx2"), QStringLiteral("qx257"), QStringLiteral("qx3")}));
    EXPECT_LT(codes.indexOf(QStringLiteral("qx399")), codes.indexOf(QStringLiteral("qx75")));
}

TEST(RightsString, BuiltFromTickedBoxesInEditorOrder) {
    // Nothing ticked gives an empty text, without a stray separator.
    EXPECT_EQ(RightsCatalogue::rightsString({}), QString());
    // The codes are passed as a set, which has no order of its own; qx4, qx1, qx3 come out as 1,
    // 3, 4 because the catalogue's order decides.
    EXPECT_EQ(RightsCatalogue::rightsString({QStringLiteral("qx4"), QStringLiteral("qx1"), QStringLiteral("qx3")}),
              QStringLiteral("*qx1@,*qx3@,*qx4@"));
    // A code outside the catalogue is never written.
    EXPECT_EQ(RightsCatalogue::rightsString({QStringLiteral("qx222"), QStringLiteral("qx9")}), QStringLiteral("*qx9@"));
}

TEST(RightsString, RoundTripOfEveryCode) {
    const QStringList& codes = RightsCatalogue::codes();
    const QSet<QString> all(codes.cbegin(), codes.cend());
    const QString full = RightsCatalogue::rightsString(all);
    // A comma at either end would add an empty token to the split below and shift the comparison
    // by position.
    EXPECT_FALSE(full.startsWith(u',') || full.endsWith(u','));
    const QStringList tokens = full.split(u',');
    EXPECT_EQ(tokens.size(), 415);
    for (int i = 0; i < tokens.size(); ++i) {
        // Token i belongs to code i. The * and @ around each code mark where it ends, so that qx1
        // is not found inside *qx10@.
        EXPECT_EQ(tokens[i], QStringLiteral("*") + codes[i] + QStringLiteral("@"));
        EXPECT_TRUE(hasRight(full, codes[i]));
    }
    // Reading the full string back gives the same set, so writing and reading agree on every code.
    EXPECT_EQ(RightsCatalogue::grantedCodes(full), all);

    // Every single box alone: only its own right, no neighbour (qx1 vs qx10, qx100).
    for (const QString& code : codes) {
        // Checked one at a time, because in the full string a code wrongly read from its neighbour
        // would go unnoticed: all of them are granted there anyway.
        const QString one = RightsCatalogue::rightsString({code});
        EXPECT_EQ(RightsCatalogue::grantedCodes(one), QSet<QString>({code})) << code.toStdString();
    }
    // Letters in another case are read like hasRight reads them.
    EXPECT_EQ(RightsCatalogue::grantedCodes(QStringLiteral("*QX1@,*qx100@")), QSet<QString>({QStringLiteral("qx1"), QStringLiteral("qx100")}));
    // Tokens of codes outside the catalogue are not picked up.
    EXPECT_TRUE(RightsCatalogue::grantedCodes(QStringLiteral("*qx222@,*qx254@")).isEmpty());
}
