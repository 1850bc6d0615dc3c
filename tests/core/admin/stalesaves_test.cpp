// Two stations on one data folder: a save that rests on what a screen read earlier is refused
// when another station changed the row since (nothing written, the message says so), and goes
// through once the screen has read the row again. One table of cases for the admin screens.
#include "support/fixture.h"

#include "admin/accountsetrules.h"
#include "admin/dictionaryrules.h"
#include "admin/settingsrules.h"
#include "admin/userrules.h"
#include "db/dataplace.h"
#include "db/rowcheck.h"
#include "shell/passwords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// One kind of save. `open` reads what the screen reads now and returns its save of `typed`
// (run later); `other` is what the second station writes meanwhile, to `column` of the row the
// SQL `stored` reads.
struct StaleCase {
    // Goes into SCOPED_TRACE, so that a failure inside the shared loop names the case it belongs
    // to.
    QString what;
    // Left empty where a fresh database already has the row. The loop tests for that first,
    // because calling an empty std::function throws.
    std::function<void(test::SessionFixture&)> seed;
    // The two stages make the gap the test needs: the outer call reads, the returned function
    // saves, and the second station writes in between. The returned function must hold what was
    // read by value, since the locals of the outer call are gone by then. It refers to the
    // fixture, which has to outlive it.
    std::function<std::function<Status()>(test::SessionFixture&, const QString& typed)> open;
    QString other;   // SQL of the second station; :v is its value
    QString stored;  // SQL reading the column both write
    // Becomes the subject of the refusal message, so it must be the same word that the rules pass
    // to changedMeanwhile.
    QString noun;
    // This text and the next must differ, because the value left in the column is how the test
    // tells whose write won. A case whose column does not take free text replaces both.
    QString theirs = QStringLiteral("另一站");   // what the second station writes
    QString mine = QStringLiteral("本站输入");   // what this station types
};

// Some saves return a Result with the row id and others a bare Status. This brings the first kind
// to the type that open promises.
template <class T>
Status statusOf(const Result<T>& r) {
    return r.status();
}

qint64 firstId(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT 1").arg(table)).toLongLong();
}

// The initialisers are positional and must follow the order of the fields in StaleCase. The last
// two may be left out, and then the default texts apply.
QList<StaleCase> adminCases() {
    QList<StaleCase> cases;

    cases << StaleCase{
        QStringLiteral("user"),
        [](test::SessionFixture& f) {
            passwords::useMinimumCost(true);
            UserRecord u;
            u.dlxm = QStringLiteral("张三");
            u.shortCode = QStringLiteral("ZS");
            u.password = u.confirm = QStringLiteral("pw");
            u.kv_dh = QStringLiteral("13800000000");
            // ASSERT_TRUE returns from the function it stands in, which works here because the
            // seed returns void. It leaves the seed alone; the loop goes on with the case.
            ASSERT_TRUE(UserRules(f.session()).add(u));
        },
        [](test::SessionFixture& f, const QString& typed) {
            // Looked up by name because the fixture's database also has its built-in user, so the
            // first row need not be this one.
            const qint64 id = f.db().scalar(QStringLiteral("SELECT id FROM vm64_users WHERE dlxm='张三'")).toLongLong();
            const std::optional<UserRecord> read = UserRules(f.session()).read(id);
            return [&f, read, typed]() {
                // The edit goes into a copy. The record as read stays untouched, because update
                // needs both: u for what to write and read for what the screen had seen.
                UserRecord u = *read;
                u.kv_dh = typed;
                return UserRules(f.session()).update(u, read);
            };
        },
        QStringLiteral("UPDATE vm64_users SET kv_dh=:v WHERE dlxm='张三'"),
        QStringLiteral("SELECT kv_dh FROM vm64_users WHERE dlxm='张三'"),
        QStringLiteral("用户")};

    cases << StaleCase{
        QStringLiteral("user rights"),
        [](test::SessionFixture& f) {
            passwords::useMinimumCost(true);
            UserRecord u;
            u.dlxm = QStringLiteral("李四");
            u.shortCode = QStringLiteral("LS");
            u.password = u.confirm = QStringLiteral("pw");
            ASSERT_TRUE(UserRules(f.session()).add(u));
        },
        [](test::SessionFixture& f, const QString& typed) {
            // A new user's rights are an empty text, which is still a value. An empty optional
            // would mean that there is no such user.
            const std::optional<QString> read = UserRules(f.session()).rightsOf(QStringLiteral("李四"));
            return [&f, read, typed]() { return UserRules(f.session()).setRights(QStringLiteral("李四"), typed, read); };
        },
        QStringLiteral("UPDATE vm64_users SET kv_qx=:v WHERE dlxm='李四'"),
        QStringLiteral("SELECT kv_qx FROM vm64_users WHERE dlxm='李四'"),
        QStringLiteral("用户权限")};

    // One case for each variant the rules list, so a variant added there is covered without an
    // edit here. The caption also serves as the noun of the message.
    for (const DictionaryVariant& v : dictionaryVariants()) {
        cases << StaleCase{
            QStringLiteral("dictionary ") + v.caption,
            [v](test::SessionFixture& f) {
                DictionaryEntry e{QStringLiteral("原名"), QStringLiteral("YM"), QStringLiteral("备注"), {}, {}};
                // These two kinds of variant have one further field. It is filled so that the
                // entry is complete for its table.
                if (v.extra == DictionaryVariant::Extra::TaxRate) e.sl = QStringLiteral("13");
                if (v.extra == DictionaryVariant::Extra::PartnerKind) e.khlb = QStringLiteral("客户");
                // The entry added next must be the only row, because the two SQL texts of this
                // case have no WHERE.
                f.db().exec(QStringLiteral("DELETE FROM %1").arg(v.table));
                ASSERT_TRUE(DictionaryRules(f.session(), v).add(e));
            },
            [v](test::SessionFixture& f, const QString& typed) {
                DictionaryRules rules(f.session(), v);
                const qint64 id = firstId(f.db(), v.table);
                const std::optional<DictionaryEntry> read = rules.read(id);
                // The variant is captured by value, as the function runs long after the loop
                // variable of this list is gone.
                return [&f, v, id, read, typed]() {
                    DictionaryEntry e = *read;
                    e.bz = typed;
                    return DictionaryRules(f.session(), v).change(id, e, read);
                };
            },
            QStringLiteral("UPDATE %1 SET bz=:v").arg(v.table),
            QStringLiteral("SELECT bz FROM %1").arg(v.table),
            v.caption};
    }

    cases << StaleCase{
        QStringLiteral("company block"),
        {},
        [](test::SessionFixture& f, const QString& typed) {
            const CompanyBlock read = SettingsRules(f.session()).loadCompany();
            return [&f, read, typed]() {
                CompanyBlock b = read;
                b.dh = typed;
                // The block as read goes in beside the edited one. Only the phone column dh
                // differs between them, and it is the column the second station writes too.
                return statusOf(SettingsRules(f.session()).saveCompany(b, read));
            };
        },
        QStringLiteral("UPDATE vm64_xtxz_qyxx SET dh=:v"),
        QStringLiteral("SELECT dh FROM vm64_xtxz_qyxx ORDER BY id DESC LIMIT 1"),
        QStringLiteral("企业信息")};

    cases << StaleCase{
        QStringLiteral("footer notes"),
        {},
        [](test::SessionFixture& f, const QString& typed) {
            SettingsRules rules(f.session());
            // The notes belong to the company row, so its id has to be found first.
            const FooterNotes read = rules.loadFooter(rules.loadCompany().id);
            return [&f, read, typed]() {
                FooterNotes n = read;
                // Index 2 is column zj3, counted from 0. It has to stay the column that the two
                // SQL texts below name.
                n.lines[2] = typed;
                return SettingsRules(f.session()).saveFooter(n, read);
            };
        },
        QStringLiteral("UPDATE vm64_xtxz_qyxx SET zj3=:v"),
        QStringLiteral("SELECT zj3 FROM vm64_xtxz_qyxx ORDER BY id DESC LIMIT 1"),
        QStringLiteral("注脚信息")};

    cases << StaleCase{
        QStringLiteral("parameters"),
        {},
        [](test::SessionFixture& f, const QString& typed) {
            const ParameterBlock read = SettingsRules(f.session()).loadParameters();
            return [&f, read, typed]() {
                ParameterBlock b = read;
                // A prefix takes free text. A price factor would not do here: the default typed
                // text is no number, so the second, fresh save would be refused as well.
                b.wx_qz2 = typed;
                return statusOf(SettingsRules(f.session()).saveParameters(b, read));
            };
        },
        QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz2=:v"),
        QStringLiteral("SELECT wx_qz2 FROM vm64_xtsz_xtcs ORDER BY id DESC LIMIT 1"),
        QStringLiteral("系统参数")};

    cases << StaleCase{
        QStringLiteral("print settings"),
        {},
        [](test::SessionFixture& f, const QString& typed) {
            const PrintBlock read = SettingsRules(f.session()).loadPrint();
            return [&f, read, typed]() {
                PrintBlock b = read;
                b.kv_dyj = typed;
                return statusOf(SettingsRules(f.session()).savePrint(b, read));
            };
        },
        QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyj=:v"),
        QStringLiteral("SELECT kv_dyj FROM vm64_xtsz_cstwo ORDER BY id DESC LIMIT 1"),
        QStringLiteral("打印设置")};

    cases << StaleCase{
        QStringLiteral("picture place"),
        [](test::SessionFixture& f) {
            // The picture table starts empty, so this is its only row and the SQL below can do
            // without a WHERE.
            ASSERT_TRUE(SettingsRules(f.session()).addPicture({QByteArray("BM"), QStringLiteral("a.bmp"), QStringLiteral("bmp"), 10, 10}));
        },
        [](test::SessionFixture& f, const QString& typed) {
            const PictureRow read = SettingsRules(f.session()).pictures().front();
            return [&f, read, typed]() {
                // Only the top is typed; left goes back as it was read, and the whole row is
                // passed for the comparison. Positions must be whole numbers, which is why this
                // case ends with 30 and 40 in place of the default texts.
                return SettingsRules(f.session()).setPicturePosition(read.rowId, typed, read.left, read);
            };
        },
        QStringLiteral("UPDATE vm64_xtxz_photo SET p_top=:v"),
        QStringLiteral("SELECT p_top FROM vm64_xtxz_photo"),
        QStringLiteral("徽标位置"),
        QStringLiteral("30"),
        QStringLiteral("40")};

    cases << StaleCase{
        QStringLiteral("account set"),
        {},
        [](test::SessionFixture& f, const QString& typed) {
            const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM vm64_ztgl ORDER BY id LIMIT 1"));
            const qint64 id = row->id();
            Params read;
            // rename gets what the screen read as values named by column. The name ztmc must be
            // among them, since that is what the second station changes.
            for (const char* c : {"ztdm", "ztmc", "ztsj"})
                read.insert(QString::fromLatin1(c), row->text(QString::fromLatin1(c)));
            return [&f, id, read, typed]() {
                const DataPlace place = f.temp().place();
                // The code is handed back as read, so this save asks for a new name and a date.
                return AccountSetRules(f.db(), place).rename(id, {read.value(QStringLiteral("ztdm")).toString(), typed, QDate(2026, 12, 1)}, read);
            };
        },
        QStringLiteral("UPDATE vm64_ztgl SET ztmc=:v"),
        QStringLiteral("SELECT ztmc FROM vm64_ztgl ORDER BY id LIMIT 1"),
        QStringLiteral("帐套")};

    return cases;
}

}  // namespace

TEST(StaleSaves, AChangeFromAnotherStationIsNotOverwritten) {
    for (const StaleCase& c : adminCases()) {
        SCOPED_TRACE(c.what.toStdString());
        test::SessionFixture f;
        if (c.seed) c.seed(f);
        // The read happens here and has to come before the other station's write. The other way
        // round, the save would rest on fresh data and be accepted.
        const auto save = c.open(f, c.mine);
        // Writes over a separate connection to the same data folder, with plain SQL that passes by
        // the rules of this session.
        f.temp().openAnother()->exec(c.other, {{QStringLiteral("v"), c.theirs}});

        const Status refused = save();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.message(), changedMeanwhile(c.noun));
        // The line above compares with the shared function and this one with the wording itself,
        // so a changed text in changedMeanwhile is noticed too.
        EXPECT_EQ(refused.message(), QStringLiteral("该%1已被其他用户修改，修改没有保存，请重新打开后再修改！").arg(c.noun));
        // The column still holds the other station's value, so the refused save did not write it.
        EXPECT_EQ(f.db().scalarText(c.stored), c.theirs);

        // Read again, the same save goes through.
        const auto again = c.open(f, c.mine);
        // Nothing was written after the second read, so the value the save rests on, the other
        // station's text, still matches the row.
        const Status saved = again();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(f.db().scalarText(c.stored), c.mine);
    }
}

// The settings tabs read "no row" on a database without one: a row another station saved
// meanwhile is not buried under a second one.
TEST(StaleSaves, ASettingsRowAddedMeanwhileIsNotDoubled) {
    test::SessionFixture f;
    f.db().exec(QStringLiteral("DELETE FROM vm64_xtsz_cstwo"));
    SettingsRules rules(f.session());
    const PrintBlock read = rules.loadPrint();
    // The test depends on this screen having seen no row at all, which is what id 0 stands for.
    ASSERT_EQ(read.id, 0);
    test::SecondProgram other(f);
    PrintBlock theirs = SettingsRules(other.session()).loadPrint();
    theirs.kv_dyj = QStringLiteral("/dev/lp1");
    // Its block also has id 0. It is accepted because the table is still empty at this moment, so
    // "no row" is still true.
    ASSERT_TRUE(SettingsRules(other.session()).savePrint(theirs, theirs));

    PrintBlock mine = read;
    mine.kv_dyj = QStringLiteral("/dev/lp9");
    // The same claim of "no row" is now out of date. Appending would make two rows, and since
    // loads take the newest, this station's row would hide the other one.
    const auto saved = rules.savePrint(mine, read);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.message(), changedMeanwhile(QStringLiteral("打印设置")));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xtsz_cstwo")).toInt(), 1);
    // Loading through the first station's own rules now finds the other station's row.
    EXPECT_EQ(rules.loadPrint().kv_dyj, QStringLiteral("/dev/lp1"));
}
