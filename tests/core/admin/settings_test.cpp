// System settings: saves reach the settings cache, the parameter checks in their order,
// the print settings and the print pictures.
#include "support/fixture.h"

#include "admin/settingsrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Puts SettingsRules through its loads and saves, with a new SessionFixture for each test and, in
// the looped tests, for each case. A test loads a block, changes it and saves it. It then checks
// the outcome from up to three sides: the returned result, the tables read by SQL, and the
// session's settings. Those settings are compared after reloadSettings(), so the reload has to
// stand between a save and such a check. The log table is the other witness: its newest row or its
// row count tells whether a call got as far as logging.
QString lastLog(Database& db) {
    return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1"));
}

// The table name is pasted into the SQL because a table name cannot be a bound parameter, so pass
// literals from the test code here.
int count(Database& db, const char* table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// The bytes are not a real bitmap. PictureSlots compares them after a round trip, so an addPicture
// that decoded or re-encoded the picture would fail there. The size 120 by 40 is stated here, not
// read from the bytes.
PictureUpload picture(const char* name = "logo.bmp") {
    return {QByteArray("BM-bytes-as-given"), QString::fromUtf8(name), QStringLiteral("bmp"), 120, 40};
}

}  // namespace

TEST(SettingsRules, CompanySaveEditsTheRowReadAndReachesTheCache) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    CompanyBlock b = rules.loadCompany();
    // An id of 0 stands for "no row". Without this stop the save would take the appending path and
    // the checks below would test something else.
    ASSERT_GT(b.id, 0);
    EXPECT_EQ(b.qymc, QStringLiteral("汽配汽修店"));
    b.qymc = QStringLiteral("新汽配店");
    b.dh = QStringLiteral("0571-1234567");
    b.zjxx = QStringLiteral("欢迎光临");
    const auto id = rules.saveCompany(b);
    ASSERT_TRUE(id);
    // The same id back and a row count still at 1 together show that the row was edited in place.
    EXPECT_EQ(*id, b.id);
    EXPECT_EQ(count(f.db(), "vm64_xtxz_qyxx"), 1);
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("企业信息(保存)"));
    // Reloading first keeps the test independent of whether a save refreshes the session's
    // settings by itself.
    f.session().reloadSettings();
    EXPECT_EQ(f.session().settings().qyxx.qymc, QStringLiteral("新汽配店"));
    EXPECT_EQ(f.session().settings().qyxx.dh, QStringLiteral("0571-1234567"));
    EXPECT_EQ(f.session().settings().qyxx.zjxx, QStringLiteral("欢迎光临"));

    // A database without a company row: the save appends one; a second save edits that row.
    f.db().exec(QStringLiteral("DELETE FROM vm64_xtxz_qyxx"));
    CompanyBlock fresh = rules.loadCompany();
    EXPECT_EQ(fresh.id, 0);
    fresh.qymc = QStringLiteral("第一行");
    const auto first = rules.saveCompany(fresh);
    ASSERT_TRUE(first);
    // The block still carries id 0 from the load. Taking over the returned id is what points the
    // second save at the row just appended.
    fresh.id = *first;
    fresh.qymc = QStringLiteral("第二次");
    ASSERT_TRUE(rules.saveCompany(fresh));
    EXPECT_EQ(count(f.db(), "vm64_xtxz_qyxx"), 1);
    EXPECT_EQ(rules.loadCompany().qymc, QStringLiteral("第二次"));
}

TEST(SettingsRules, NewestRowWins) {
    test::SessionFixture f;
    // The fixture's database already holds a company row, so this insert makes two, and the load
    // has to choose the later one.
    f.db().exec(QStringLiteral("INSERT INTO vm64_xtxz_qyxx (qymc) VALUES ('较新')"));
    SettingsRules rules(f.session());
    EXPECT_EQ(rules.loadCompany().qymc, QStringLiteral("较新"));
}

TEST(SettingsRules, FooterNotes) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    // The footer notes are columns zj1 to zj8 of the company row, which is why they are loaded by
    // the company's id.
    const qint64 id = rules.loadCompany().id;
    FooterNotes n = rules.loadFooter(id);
    ASSERT_EQ(n.lines.size(), 8);
    // Index 0 gets the text numbered 1 and index 7 the text numbered 8. Checking zj1 and zj8 below
    // covers both ends, so a shift by one column would show.
    for (int i = 0; i < 8; ++i) n.lines[i] = QStringLiteral("说明%1").arg(i + 1);
    const int logs = count(f.db(), "kv_xtgl_xtrz");
    ASSERT_TRUE(rules.saveFooter(n));
    EXPECT_EQ(count(f.db(), "kv_xtgl_xtrz"), logs);  // no log row
    f.session().reloadSettings();
    EXPECT_EQ(f.session().settings().qyxx.zj1, QStringLiteral("说明1"));
    EXPECT_EQ(f.session().settings().qyxx.zj8, QStringLiteral("说明8"));
    // The row is gone: no success.
    f.db().exec(QStringLiteral("DELETE FROM vm64_xtxz_qyxx"));
    // The notes still carry the id of the deleted row. An update that matches no row must come
    // back as a failure.
    EXPECT_FALSE(rules.saveFooter(n));
}

TEST(SettingsRules, ParameterChecksInOrder) {
    // Each case spoils a valid block. The lambdas capture nothing, so they convert to a plain
    // function pointer. The field is the name the result gives for the input at fault, and it is
    // empty where the result names none.
    struct Case {
        void (*change)(ParameterBlock&);
        const char* message;
        const char* field;
    };
    // Many rows break two values at once, and the expected message belongs to the check that comes
    // first. The first row clears both xsjg and pfjg and expects the complaint about xsjg. If the
    // order of the checks in saveParameters changes, these pairs fail. The "0.00" row shows that
    // zero is judged by value, not by one spelling.
    const Case cases[] = {
        {[](ParameterBlock& b) { b.xsjg.clear(); b.pfjg.clear(); }, "零售价格系数不能为空！", "xsjg"},
        {[](ParameterBlock& b) { b.xsjg = QStringLiteral("."); }, "零售价格系数必须是大于0的数字！", "xsjg"},
        {[](ParameterBlock& b) { b.xsjg = QStringLiteral("0"); }, "零售价格系数必须是大于0的数字！", "xsjg"},
        {[](ParameterBlock& b) { b.xsjg = QStringLiteral("0.00"); }, "零售价格系数必须是大于0的数字！", "xsjg"},
        {[](ParameterBlock& b) { b.pfjg.clear(); b.tbjg.clear(); }, "批发价格系数不能为空！", "pfjg"},
        {[](ParameterBlock& b) { b.pfjg = QStringLiteral("1.2.3"); }, "批发价格系数必须是大于0的数字！", "pfjg"},
        {[](ParameterBlock& b) { b.tbjg.clear(); b.kcsx.clear(); }, "调拨价格系数不能为空！", "tbjg"},
        {[](ParameterBlock& b) { b.tbjg = QStringLiteral("一点二"); }, "调拨价格系数必须是大于0的数字！", "tbjg"},
        {[](ParameterBlock& b) { b.tbjg = QStringLiteral("-1"); }, "调拨价格系数必须是大于0的数字！", "tbjg"},
        {[](ParameterBlock& b) { b.kcsx.clear(); b.kcxx.clear(); }, "库存上限不能为空！", "kcsx"},
        {[](ParameterBlock& b) { b.kcxx.clear(); b.wx_qz1.clear(); }, "库存下限不能为空！", "kcxx"},
        {[](ParameterBlock& b) { b.wx_qz1.clear(); b.wx_qz2.clear(); }, "前缀一不能为空！", "wx_qz1"},
        {[](ParameterBlock& b) { b.wx_qz2.clear(); b.sjcs.clear(); }, "前缀二不能为空！", "wx_qz2"},
        {[](ParameterBlock& b) { b.sjcs.clear(); b.ljdh = QStringLiteral("0"); }, "税金值不能为空！", ""},
        {[](ParameterBlock& b) {
             // Here kw is "1" and the save is still refused, so kw alone does not count as a
             // choice. One of ljdh, ljmc, cx and cd has to be on.
             b.ljdh = b.ljmc = b.cx = b.cd = QStringLiteral("0");
             b.kw = QStringLiteral("1");
         },
         "入库匹配标准不能为空，至少选择一项！", "ljdh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test::SessionFixture f;
        SettingsRules rules(f.session());
        // The block loaded from a fresh database passes the checks, as the next test shows by
        // saving it with other factors. A refusal here therefore comes from the change alone.
        ParameterBlock b = rules.loadParameters();
        c.change(b);
        const int logs = count(f.db(), "kv_xtgl_xtrz");
        const auto r = rules.saveParameters(b);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r.status().field(), QString::fromLatin1(c.field));
        // The count is unchanged, so the checks run before the log row is written. addPicture
        // works the other way round and logs first.
        EXPECT_EQ(count(f.db(), "kv_xtgl_xtrz"), logs);
    }
}

TEST(SettingsRules, PriceFactorsThatAreNumbersAboveZero) {
    // Digits may be missing on one side of the point, as in ".5" and "2.", while a lone "." is
    // refused in the test above.
    for (const char* ok : {"1", "1.0", "1.25", "0.5", ".5", "2."}) {
        test::SessionFixture f;
        SettingsRules rules(f.session());
        ParameterBlock b = rules.loadParameters();
        // All three factors take the same text, so each spelling is tried on all of their checks
        // in a single save.
        b.xsjg = b.pfjg = b.tbjg = QString::fromLatin1(ok);
        EXPECT_TRUE(rules.saveParameters(b)) << ok;
    }
}

TEST(SettingsRules, ParameterSaveReachesTheCache) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    ParameterBlock b = rules.loadParameters();
    EXPECT_EQ(b.sjcs, QStringLiteral("17"));  // the template's hidden tax value: a fresh database can save
    b.xsjg = QStringLiteral("1.3");
    b.pfjg = QStringLiteral("1.2");
    b.tbjg = QStringLiteral("1.1");
    b.kcsx = QStringLiteral("50");
    b.kcxx = QStringLiteral("2");
    b.jjrk = QStringLiteral("0");
    b.ljdh = QStringLiteral("1");
    b.ljmc = QStringLiteral("1");
    b.kw = QStringLiteral("1");
    // An emptied value is expected back as "0" below, not as an empty text.
    b.kv_cbjs.clear();
    b.wx_qz1 = QStringLiteral("WA");
    b.wx_qz2 = QStringLiteral("WB");
    b.wx_qz2_true = QStringLiteral("1");
    b.wx_qz1_true = QStringLiteral("0");  // always stored "1"
    const auto id = rules.saveParameters(b);
    ASSERT_TRUE(id) << id.message().toStdString();
    EXPECT_EQ(*id, b.id);
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("系统参数(保存)"));
    EXPECT_EQ(count(f.db(), "vm64_xtsz_xtcs"), 1);
    f.session().reloadSettings();
    const auto& x = f.session().settings().xtcs;
    EXPECT_EQ(x.xsjg, QStringLiteral("1.3"));
    EXPECT_EQ(x.pfjg, QStringLiteral("1.2"));
    EXPECT_EQ(x.tbjg, QStringLiteral("1.1"));
    EXPECT_EQ(x.kcsx, QStringLiteral("50"));
    EXPECT_EQ(x.kcxx, QStringLiteral("2"));
    EXPECT_EQ(x.jjrk, QStringLiteral("0"));
    // Joining the flags checks five columns in one comparison: ljdh 1, ljmc 1, cx 0, cd 0, kw 1.
    // The test never sets cx and cd, so their zeros come from the loaded block.
    EXPECT_EQ(x.ljdh + x.ljmc + x.cx + x.cd + x.kw, QStringLiteral("11001"));
    EXPECT_EQ(x.kv_cbjs, QStringLiteral("0"));
    EXPECT_EQ(x.wx_qz1 + u'/' + x.wx_qz2, QStringLiteral("WA/WB"));
    // "0" was sent for the first flag and "1" for the second, yet both are stored as "1".
    EXPECT_EQ(x.wx_qz1_true + x.wx_qz2_true, QStringLiteral("11"));
    EXPECT_EQ(x.sjcs, QStringLiteral("17"));
    // Columns the screen does not show keep their values.
    f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kv_xskc_cx='remembered'"));
    // A block read and saved unchanged must not blank the columns it does not carry.
    ASSERT_TRUE(rules.saveParameters(rules.loadParameters()));
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kv_xskc_cx FROM vm64_xtsz_xtcs")), QStringLiteral("remembered"));
}

TEST(SettingsRules, ParametersWithoutARowUseTheDefaults) {
    test::SessionFixture f;
    f.db().exec(QStringLiteral("DELETE FROM vm64_xtsz_xtcs"));
    SettingsRules rules(f.session());
    ParameterBlock b = rules.loadParameters();
    EXPECT_EQ(b.id, 0);
    // The separators keep neighbouring values apart, so that a digit moving from one to the next
    // cannot go unnoticed.
    EXPECT_EQ(b.xsjg + u'|' + b.kcsx + u'|' + b.kcxx + u'|' + b.jjrk + u'|' + b.wx_qz1 + u'|' + b.wx_qz2,
              QStringLiteral("1.0|100|1|1|WX|WXB"));
    // The defaults select no matching field, so they cannot be saved untouched. Turning on ljdh is
    // enough to get past the check.
    EXPECT_EQ(rules.saveParameters(b).message(), QStringLiteral("入库匹配标准不能为空，至少选择一项！"));
    b.ljdh = QStringLiteral("1");
    ASSERT_TRUE(rules.saveParameters(b));
    EXPECT_EQ(count(f.db(), "vm64_xtsz_xtcs"), 1);

    // A row whose hidden tax value is empty cannot be saved.
    f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET sjcs=''"));
    EXPECT_EQ(rules.saveParameters(rules.loadParameters()).message(), QStringLiteral("税金值不能为空！"));
}

TEST(SettingsRules, PrintSettingsSaveAsShown) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    PrintBlock b = rules.loadPrint();
    // Pins the starting value, so that the different value found after the save must have come
    // from the save.
    EXPECT_EQ(b.kv_dyys, QStringLiteral("打印表格"));
    b.kv_dyhb = QStringLiteral("否");
    b.kv_dyys = QStringLiteral("打印退纸");
    b.kv_btys = QStringLiteral("花体");  // not one of the list's items: kept as it is
    b.kv_dyj = QStringLiteral("/dev/usb/lp0");
    b.kv_zzs = QStringLiteral("12");
    b.kv_font.clear();
    ASSERT_TRUE(rules.savePrint(b));
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("系统参数二(保存)"));
    f.session().reloadSettings();
    const auto& c = f.session().settings().cstwo;
    EXPECT_EQ(c.kv_dyhb, QStringLiteral("否"));
    // The test does not touch kv_dybt, so this shows a loaded value surviving the save as it was.
    EXPECT_EQ(c.kv_dybt, QStringLiteral("是"));
    EXPECT_EQ(c.kv_dyys, QStringLiteral("打印退纸"));
    EXPECT_EQ(c.kv_btys, QStringLiteral("花体"));
    EXPECT_EQ(c.kv_dyj, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(c.kv_zzs, QStringLiteral("12"));
    EXPECT_EQ(c.kv_font, QString());

    // Without a row: the defaults, and the save appends one.
    f.db().exec(QStringLiteral("DELETE FROM vm64_xtsz_cstwo"));
    const PrintBlock d = rules.loadPrint();
    EXPECT_EQ(d.id, 0);
    // The default for kv_dyys differs from the value in the fixture's own row, which was 打印表格 at
    // the start of this test.
    EXPECT_EQ(d.kv_size + u'|' + d.kv_hhjj + u'|' + d.kv_zzs + u'|' + d.kv_tzs + u'|' + d.kv_dyys,
              QStringLiteral("18|25|20|15|打印退纸"));
    ASSERT_TRUE(rules.savePrint(d));
    EXPECT_EQ(count(f.db(), "vm64_xtsz_cstwo"), 1);
}

TEST(SettingsRules, PictureSlots) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    // No picture chosen: refused after the log row.
    const auto none = rules.addPicture({});
    EXPECT_EQ(none.message(), QStringLiteral("对不起，请选择您要上传的徽标！"));
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("系统参数二(保存微标)"));

    // addPicture returns the slot number, counted from 1, and not the row id that removePicture
    // and setPicturePosition take.
    for (int i = 1; i <= 6; ++i) {
        const auto slot = rules.addPicture(picture());
        ASSERT_TRUE(slot);
        EXPECT_EQ(*slot, i);
    }
    EXPECT_EQ(rules.addPicture(picture()).message(), QStringLiteral("对不起，徽标最多只能上传六个！"));
    // Slot check before the path check.
    EXPECT_EQ(rules.addPicture({}).message(), QStringLiteral("对不起，徽标最多只能上传六个！"));

    auto pics = rules.pictures();
    ASSERT_EQ(pics.size(), 6u);
    EXPECT_EQ(pics[0].xh, QStringLiteral("1"));
    EXPECT_EQ(pics[0].name, QStringLiteral("logo.bmp"));
    EXPECT_EQ(pics[0].width + u'x' + pics[0].height, QStringLiteral("120x40"));
    // The upload names no position, so 2,2 is the place a new picture starts with.
    EXPECT_EQ(pics[0].top + u',' + pics[0].left, QStringLiteral("2,2"));
    EXPECT_EQ(pics[0].photo, QByteArray("BM-bytes-as-given"));
    // The fixture's clock stands still, so the stored date and time can be compared as an exact
    // text.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT Hd_sj FROM vm64_xtxz_photo LIMIT 1")), QStringLiteral("2026-12-14 09:05:07"));

    // Deleting slot 6 frees it; deleting slot 3 of six does not.
    const int logs = count(f.db(), "kv_xtgl_xtrz");
    // The list is in slot order, so index 5 is slot 6.
    ASSERT_TRUE(rules.removePicture(pics[5].rowId));
    EXPECT_EQ(count(f.db(), "kv_xtgl_xtrz"), logs);  // no log row
    const auto again = rules.addPicture(picture("logo6.png"));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 6);
    // This rowId comes from the list read before slot 6 was refilled, and it still fits because
    // slot 3 was not touched since. Five pictures remain afterwards, yet the next add is refused:
    // a gap below slot 6 is not filled again, so the limit is not a plain count of rows.
    ASSERT_TRUE(rules.removePicture(pics[2].rowId));
    EXPECT_EQ(rules.addPicture(picture()).message(), QStringLiteral("对不起，徽标最多只能上传六个！"));
    pics = rules.pictures();
    QStringList taken;
    for (const auto& p : pics) taken << p.xh;
    EXPECT_EQ(taken.join(u','), QStringLiteral("1,2,4,5,6"));
}

TEST(SettingsRules, PicturePositionsAreWholeNumbers) {
    test::SessionFixture f;
    SettingsRules rules(f.session());
    ASSERT_TRUE(rules.addPicture(picture()));
    const qint64 row = rules.pictures()[0].rowId;
    ASSERT_TRUE(rules.setPicturePosition(row, QStringLiteral("10"), QStringLiteral("300")));
    EXPECT_EQ(rules.pictures()[0].top + u',' + rules.pictures()[0].left, QStringLiteral("10,300"));
    // Each bad text is tried once as top and once as left, with a valid "1" on the other side, so
    // both arguments are shown to be checked. The text " 4" fails because the blank is not trimmed
    // away.
    for (const char* bad : {"", "1.5", "abc", "-3", " 4"}) {
        EXPECT_FALSE(rules.setPicturePosition(row, QString::fromLatin1(bad), QStringLiteral("1"))) << bad;
        EXPECT_FALSE(rules.setPicturePosition(row, QStringLiteral("1"), QString::fromLatin1(bad))) << bad;
    }
    // The earlier 10 is still there. A refusal over a bad left must not leave the valid top "1"
    // behind.
    EXPECT_EQ(rules.pictures()[0].top, QStringLiteral("10"));
}
