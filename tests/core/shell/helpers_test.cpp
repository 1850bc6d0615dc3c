/*
 * Exercises two helpers: the test for a code in a user's rights string, and the row that an action
 * leaves in kv_xtgl_xtrz. The first is a plain table of inputs; the second writes through a
 * session whose clock is fixed and reads the rows back in id order.
 */
#include "support/fixture.h"

#include "shell/actionlog.h"
#include "shell/rights.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(HasRight, TableOfRightsStrings) {
    struct Case { const char* rights; const char* code; bool granted; };
    const Case cases[] = {
        {"*qx1@", "qx1", true},
        {"*qx10@,*qx100@", "qx1", false},   // the closing @ ends each token
        {"*qx10@,*qx100@", "qx10", true},
        {"*qx10@,*qx100@", "qx100", true},
        {"*QX1@", "qx1", true},             // letter case does not matter
        {"*qx1@", "QX1", true},
        {"", "qx1", false},
        {"*qx2@,*qx3@", "qx1", false},
        {"qx1", "qx1", false},              // no token, no right
        {"*qx605@", "qx605", true},
    };
    // The rights text is streamed after the check because one loop runs all the cases, and only
    // that text tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(hasRight(QString::fromUtf8(c.rights), QString::fromUtf8(c.code)), c.granted) << c.rights << " " << c.code;
}

TEST(WriteLog, AppendsUserActionDateTimeAndComputer) {
    test::SessionFixture f(QStringLiteral("张三"), QDateTime(QDate(2026, 3, 4), QTime(9, 5, 0)));
    writeLog(f.session(), QStringLiteral("销售单(保存)"));
    // A change of user: the next row carries the new user.
    f.session().loginState().currentUser = QStringLiteral("李四");
    // A null QString equals an empty one, so the jsj check on the second row holds whether the
    // column reads back as null or as empty.
    f.session().loginState().computerName = QString();
    writeLog(f.session(), QStringLiteral("系统日志(查询)"));
    const auto rows = f.db().select(QStringLiteral("SELECT * FROM kv_xtgl_xtrz ORDER BY id"));
    // The checks below index both rows, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("yh")), QStringLiteral("张三"));
    EXPECT_EQ(rows[0].text(QStringLiteral("gnmk")), QStringLiteral("销售单(保存)"));
    EXPECT_EQ(rows[0].text(QStringLiteral("rq")), QStringLiteral("2026-03-04"));
    EXPECT_EQ(rows[0].text(QStringLiteral("sj")), QStringLiteral("09:05:00"));
    EXPECT_EQ(rows[0].text(QStringLiteral("jsj")), QStringLiteral("TESTPC"));
    EXPECT_EQ(rows[1].text(QStringLiteral("yh")), QStringLiteral("李四"));
    EXPECT_EQ(rows[1].text(QStringLiteral("jsj")), QStringLiteral(""));
}
