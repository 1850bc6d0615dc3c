// Users: the add checks in their order, unique names (also across two programs), hashed
// passwords, the edit that keeps an unchanged password, built-in users, rights.
#include "support/fixture.h"

#include "admin/userrules.h"
#include "shell/passwords.h"
#include "shell/shellrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Checks UserRules on a temporary database: adding, editing, deleting, changing one's own password
// and setting rights. Most tests add the sample user from someone(), call the rules, and then read
// the row, the returned status and the log. Whether the log grew shows on which side of the log
// row a check stands. What a call may do also depends on the login state the session holds, which
// some tests alter halfway. One test opens a second connection on the same data to let two
// programs compete for a name.
QString lastLog(Database& db) {
    return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1"));
}

int logCount(Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(); }

// A record that passes the add checks, so a test can spoil a single thing in it. The birth date
// kv_csrq stays unset, and the test of the stored fields relies on that. Another name gives
// another user; the short code ZS may repeat.
UserRecord someone(const QString& name = QStringLiteral("张三")) {
    UserRecord u;
    u.dlxm = name;
    u.shortCode = QStringLiteral("ZS");
    u.password = QStringLiteral("pw1");
    u.confirm = QStringLiteral("pw1");
    u.kv_xb = QStringLiteral("男");
    u.kv_mz = QStringLiteral("汉族");
    u.kv_dh = QStringLiteral("13800000000");
    u.kv_gz = QStringLiteral("3000.00");
    u.kv_syxt = QStringLiteral("是");
    u.kv_rzsj = QStringLiteral("2026-01-05");
    return u;
}

// Logs a session in as an ordinary user.
void loginAsOrdinary(Session& s, const QString& name) {
    s.loginState().currentUser = name;
    // The kind "0" is the same mark an added user gets in kv_yhbs, while the built-in user's row
    // has "1". Setting the state by hand skips the login and its password.
    s.loginState().currentUserKind = QStringLiteral("0");
}

}  // namespace

TEST(UserRules, AddChecksInOrderAndLogsOnlyPastThem) {
    struct Case {
        void (*change)(UserRecord&);
        const char* message;
        const char* field;
    };
    // The order shows in the rows that break several things. The first empties the whole record
    // and still hears about the name alone, and the second lacks both short code and password but
    // hears about the short code. In the fourth the confirmation is empty and so also differs from
    // the password, yet the message for the empty box wins. A mismatch is reported on the password
    // field, not on the confirmation.
    const Case cases[] = {
        {[](UserRecord& u) { u = UserRecord(); }, "【姓名】不能为空！", "dlxm"},
        {[](UserRecord& u) { u.shortCode.clear(); u.password.clear(); }, "【姓名简码】不能为空！", "dlxm_ty"},
        {[](UserRecord& u) { u.password.clear(); u.confirm.clear(); }, "【密码】不能为空！", "dlmm"},
        {[](UserRecord& u) { u.confirm.clear(); }, "【确认密码】不能为空！", "qrmm"},
        {[](UserRecord& u) { u.confirm = QStringLiteral("pw2"); }, "您两次输入的密码不一致，请重新输入！", "dlmm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A database of its own keeps one case's rows and log out of the next.
        test::SessionFixture f;
        UserRules rules(f.session());
        UserRecord u = someone();
        c.change(u);
        const int logs = logCount(f.db());
        const auto r = rules.add(u);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r.status().field(), QString::fromLatin1(c.field));
        EXPECT_EQ(logCount(f.db()), logs);  // the checks come before the log row
    }
}

TEST(UserRules, AddStoresEveryFieldAndAHashedPassword) {
    test::SessionFixture f;
    UserRules rules(f.session());
    UserRecord u = someone();
    u.kv_bz = QStringLiteral("备注");
    u.kv_grjj = QStringLiteral("简介");
    u.kv_hyzk = QStringLiteral("已婚");
    const auto id = rules.add(u);
    ASSERT_TRUE(id) << id.message().toStdString();
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("用户管理(新增用户)"));
    const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), *id}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("dlxm")), QStringLiteral("张三"));
    // The short code ZS is stored with @@ in front. The read at the end of this test gives ZS
    // again, so the prefix stays inside the table.
    EXPECT_EQ(row->text(QStringLiteral("dlxm_ty")), QStringLiteral("@@ZS"));
    const QString stored = row->text(QStringLiteral("dlmm"));
    EXPECT_TRUE(passwords::isHash(stored));
    // Being a hash by format is not enough; the typed password must not appear anywhere in the
    // stored text either.
    EXPECT_FALSE(stored.contains(QStringLiteral("pw1")));
    EXPECT_TRUE(passwords::verify(stored, QStringLiteral("pw1")));
    // A missing birth date is stored as this fixed day and not as NULL. read turns it back into an
    // empty text, which the last line of the test checks.
    EXPECT_EQ(row->text(QStringLiteral("kv_csrq")), QStringLiteral("1899-12-30"));  // no birth date
    EXPECT_EQ(row->text(QStringLiteral("kv_rzsj")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(row->text(QStringLiteral("kv_gz")), QStringLiteral("3000.00"));
    EXPECT_EQ(row->text(QStringLiteral("kv_yhbs")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("kv_dlbs")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("kv_qx")), QString());
    EXPECT_FALSE(row->isNull(QStringLiteral("kv_qx")));  // no rights yet: an empty text, not NULL
    EXPECT_EQ(row->text(QStringLiteral("kv_hyzk")), QStringLiteral("已婚"));
    // The row records who added it and when. The name is the logged-in user of the fixture, and
    // the date and time come from its clock, so exact texts can be expected.
    EXPECT_EQ(row->text(QStringLiteral("vm_name")), QStringLiteral("admin"));
    EXPECT_EQ(row->text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
    EXPECT_EQ(row->text(QStringLiteral("vm_sj")), QStringLiteral("09:05:07"));
    // No password in any log row.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%pw1%'")).toInt(), 0);
    // The password never comes back to a dialog.
    const auto back = rules.read(*id);
    // Both boxes come back empty, which the edit relies on: empty boxes mean that the password
    // stays as it is.
    EXPECT_TRUE(back->password.isEmpty() && back->confirm.isEmpty());
    EXPECT_EQ(back->shortCode, QStringLiteral("ZS"));
    EXPECT_EQ(back->kv_csrq, QString());
}

TEST(UserRules, TakenNameRefusedAfterItsLogRow) {
    test::SessionFixture f;
    UserRules rules(f.session());
    ASSERT_TRUE(rules.add(someone()));
    const int logs = logCount(f.db());
    const auto again = rules.add(someone());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.message(), QStringLiteral("此用户名已存在，请改名后再保存！"));
    EXPECT_EQ(again.status().field(), QStringLiteral("dlxm"));
    // One more row although nothing was added: the test for a taken name comes after the log row,
    // unlike the checks for empty fields.
    EXPECT_EQ(logCount(f.db()), logs + 1);
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("用户管理(新增用户)"));
    // The comparison is exact: another spelling is another name.
    EXPECT_TRUE(rules.add(someone(QStringLiteral("张三a"))));
}

TEST(UserRules, TwoProgramsAddingOneNameGetOneRow) {
    test::SessionFixture f;
    // Holds the second connection. The session and the rules below use it, so it has to be
    // declared before them and outlive them.
    auto other = f.temp().openAnother();
    Session second(*other, *other, f.clock());
    // Copies the login, so that the second program acts as the same user and a refusal cannot come
    // from a missing login.
    second.loginState() = f.session().login();
    UserRules first(f.session());
    UserRules late(second);

    // Each add takes the write lock for its test and its row, so the second program sees the
    // first one's row and reads the same message as a single program would.
    const auto a = first.add(someone(QStringLiteral("李四")));
    ASSERT_TRUE(a);
    const auto b = late.add(someone(QStringLiteral("李四")));
    ASSERT_FALSE(b);
    // Compared with the constant, so both ways of losing a name, by the test and by the unique
    // key, are held to one message.
    EXPECT_EQ(b.message(), UserRules::kNameTaken);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm='李四'")).toInt(), 1);

    // The unique key itself: an insert that skips the test is refused by the database.
    EXPECT_THROW(other->exec(QStringLiteral("INSERT INTO vm64_users (dlxm) VALUES ('李四')")), DbError);

    // A row of the same name that appears between the test and the write (here put there by a
    // trigger of the second connection) makes the write fail on the unique key: the user reads
    // the same message, and no second row exists.
    test::addTrigger(*other, QStringLiteral("kv_race"), QStringLiteral("BEFORE INSERT ON vm64_users"),
                     QStringLiteral("INSERT INTO vm64_users (dlxm, kv_yhbs) VALUES ('王五', '0')"), QStringLiteral("NEW.dlxm='王五'"));
    // The trigger puts in its own row for 王五 just before this insert, after the rules have found
    // the name free. The insert then meets the unique key.
    const auto raced = late.add(someone(QStringLiteral("王五")));
    ASSERT_FALSE(raced);
    EXPECT_EQ(raced.message(), UserRules::kNameTaken);
    EXPECT_EQ(raced.status().field(), QStringLiteral("dlxm"));
    // The count is 0, not 1: the trigger's row is undone together with the insert that failed.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm='王五'")).toInt(), 0);
}

TEST(UserRules, EditKeepsPasswordOnEmptyBoxesAndRefusesTakenNames) {
    test::SessionFixture f;
    UserRules rules(f.session());
    // The ids are kept because the row of this user is later reached by id while its name changes.
    const qint64 zs = *rules.add(someone());
    const qint64 ls = *rules.add(someone(QStringLiteral("李四")));
    const QString hashBefore = f.db().scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), zs}});
    // Sets two columns behind the back of the rules, to see what an edit does to them. The rights
    // must survive it, while kv_dlbs goes from "1" back to "0".
    f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx1@', kv_dlbs='1' WHERE id=:id"), {{QStringLiteral("id"), zs}});

    UserRecord u = *rules.read(zs);
    EXPECT_TRUE(u.password.isEmpty());
    u.kv_dh = QStringLiteral("555");
    u.kv_syxt = QStringLiteral("否");
    // Called with one argument, without the record as it was read. The stale-save tests pass that
    // as a second one.
    ASSERT_TRUE(rules.update(u));
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("用户管理(修改用户)"));
    const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), zs}});
    EXPECT_EQ(row->text(QStringLiteral("dlmm")), hashBefore);  // unchanged
    EXPECT_EQ(row->text(QStringLiteral("kv_dh")), QStringLiteral("555"));
    EXPECT_EQ(row->text(QStringLiteral("kv_syxt")), QStringLiteral("否"));
    EXPECT_EQ(row->text(QStringLiteral("kv_qx")), QStringLiteral("*qx1@"));  // rights kept
    EXPECT_EQ(row->text(QStringLiteral("kv_yhbs")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("kv_dlbs")), QStringLiteral("0"));

    // One password box alone is not enough; both give a new hash.
    u.password = QStringLiteral("neu");
    // The confirmation is still empty from the read, so a typed password alone is refused.
    EXPECT_EQ(rules.update(u).message(), QStringLiteral("【确认密码】不能为空！"));
    u.password.clear();
    u.confirm = QStringLiteral("neu");
    EXPECT_EQ(rules.update(u).message(), QStringLiteral("【密码】不能为空！"));
    // The confirmation still holds "neu" from the step before, so now both boxes are filled and
    // agree.
    u.password = QStringLiteral("neu");
    ASSERT_TRUE(rules.update(u));
    const QString after = f.db().scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), zs}});
    EXPECT_TRUE(passwords::verify(after, QStringLiteral("neu")));
    EXPECT_FALSE(passwords::verify(after, QStringLiteral("pw1")));

    // Renaming onto another user's login name is refused; onto its own name it is fine.
    u.password.clear();
    // Both boxes are emptied again, so that the name is the only thing the next update can object
    // to.
    u.confirm.clear();
    u.dlxm = QStringLiteral("李四");
    const Status taken = rules.update(u);
    EXPECT_EQ(taken.message(), UserRules::kNameTaken);
    // The row still has its old name, so the refused rename wrote nothing to it.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT dlxm FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), zs}}),
              QStringLiteral("张三"));
    u.dlxm = QStringLiteral("张三丰");
    EXPECT_TRUE(rules.update(u));

    // A user deleted meanwhile is not re-created or mixed up with another row.
    ASSERT_TRUE(rules.remove(ls));
    UserRecord gone = someone(QStringLiteral("王五"));
    // The record is valid and its name is free, but its id belongs to the deleted row. The update
    // must fail, and not fall back to adding a user.
    gone.id = ls;
    EXPECT_FALSE(rules.update(gone));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm='王五'")).toInt(), 0);
}

TEST(UserRules, BuiltInUsersAreNeverDeletedAndHiddenFromOrdinaryUsers) {
    test::SessionFixture f;
    UserRules rules(f.session());
    // The built-in user is found by its mark, kv_yhbs '1', and not by its name.
    const qint64 admin = f.db().scalar(QStringLiteral("SELECT id FROM vm64_users WHERE kv_yhbs='1'")).toLongLong();
    const qint64 zs = *rules.add(someone());

    const int logs = logCount(f.db());
    const Status s = rules.remove(admin);
    EXPECT_EQ(s.message(), QStringLiteral("此用户为系统内置用户不能删除？"));
    // The refusal comes before the log row, while an accepted delete does leave one, as the end of
    // this test shows.
    EXPECT_EQ(logCount(f.db()), logs);
    EXPECT_TRUE(rules.read(admin));

    // A built-in user lists everyone; an ordinary one only the ordinary users.
    EXPECT_EQ(rules.listQuery()->count(), 2);
    // The two names are the fixture's admin and the user added above, which also explains the
    // count of 2.
    EXPECT_EQ(rules.rightsNames(), QStringList({QStringLiteral("admin"), QStringLiteral("张三")}));
    // The rules object stays the same. It follows the session's current login, so the lists shrink
    // at the next call.
    loginAsOrdinary(f.session(), QStringLiteral("张三"));
    EXPECT_EQ(rules.listQuery()->count(), 1);
    EXPECT_EQ(rules.rightsNames(), QStringList({QStringLiteral("张三")}));
    EXPECT_FALSE(rules.setRights(QStringLiteral("admin"), QString()));
    EXPECT_FALSE(rules.remove(admin));
    // An ordinary user's session can still read the built-in record. The refusal on the next line
    // therefore comes from update and not from a failed read.
    UserRecord a = *rules.read(admin);
    EXPECT_FALSE(rules.update(a));

    // Deleting the logged-in user is allowed.
    ASSERT_TRUE(rules.remove(zs));
    // The session is logged in as 张三 at this point, so the log row belongs to a user who deleted
    // himself.
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("用户管理(删除用户)"));
    EXPECT_FALSE(rules.read(zs));
}

TEST(UserRules, ChangeOwnPassword) {
    test::SessionFixture f;
    UserRules rules(f.session());
    ASSERT_TRUE(rules.add(someone()));
    const QString name = QStringLiteral("张三");
    // Asks the database again on each call, so the same name gives the hash before and after a
    // change.
    const auto stored = [&] {
        return f.db().scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm=:n"), {{QStringLiteral("n"), name}});
    };
    // These calls stop at a missing or unequal input. The old password is given correctly wherever
    // it is given at all, so none of the messages can stem from a wrong one.
    EXPECT_EQ(rules.changeOwnPassword(name, {}, QStringLiteral("a"), QStringLiteral("a")).message(), QStringLiteral("【原密码】不能为空！"));
    EXPECT_EQ(rules.changeOwnPassword(name, QStringLiteral("pw1"), {}, QStringLiteral("a")).message(), QStringLiteral("【新密码】不能为空！"));
    EXPECT_EQ(rules.changeOwnPassword(name, QStringLiteral("pw1"), QStringLiteral("a"), {}).message(), QStringLiteral("【确认密码】不能为空！"));
    EXPECT_EQ(rules.changeOwnPassword(name, QStringLiteral("pw1"), QStringLiteral("a"), QStringLiteral("b")).message(),
              QStringLiteral("新密码与确认密码不一致，请重新输入！"));
    // The name is checked as well, though the other inputs are complete.
    EXPECT_EQ(rules.changeOwnPassword({}, QStringLiteral("pw1"), QStringLiteral("a"), QStringLiteral("a")).message(),
              QStringLiteral("【姓名】不能为空！"));

    // The stored text is kept whole. Hashing even the same password again could give another text,
    // so equality later means that the column was not written.
    const QString before = stored();
    const Status wrong = rules.changeOwnPassword(name, QStringLiteral("bad"), QStringLiteral("neu"), QStringLiteral("neu"));
    EXPECT_EQ(wrong.message(), QStringLiteral("您输入的原密码不正确，请重新输入！"));
    EXPECT_EQ(wrong.field(), QStringLiteral("ymm"));
    // The wrong old password is found after the log row, so a failed try is logged too.
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("修改密码"));
    EXPECT_EQ(stored(), before);

    ASSERT_TRUE(rules.changeOwnPassword(name, QStringLiteral("pw1"), QStringLiteral("neu"), QStringLiteral("neu")));
    EXPECT_TRUE(passwords::isHash(stored()));
    EXPECT_TRUE(passwords::verify(stored(), QStringLiteral("neu")));
    // The old password must stop working; that the new one works would not prove it.
    EXPECT_FALSE(passwords::verify(stored(), QStringLiteral("pw1")));
}

TEST(UserRules, RightsSaveLoadAndVanishedUser) {
    test::SessionFixture f;
    UserRules rules(f.session());
    const qint64 zs = *rules.add(someone());
    // Compares an optional with a text, which holds only when there is a value. A user without
    // rights thus gives an empty text, unlike the missing user further down, who gives no value.
    EXPECT_EQ(rules.rightsOf(QStringLiteral("张三")), QString());
    ASSERT_TRUE(rules.setRights(QStringLiteral("张三"), QStringLiteral("*qx3@")));
    EXPECT_EQ(lastLog(f.db()), QStringLiteral("用户管理(设定权限)"));
    EXPECT_EQ(rules.rightsOf(QStringLiteral("张三")), QStringLiteral("*qx3@"));
    // An empty text is a valid setting: it takes away all rights and is not refused as missing
    // input.
    ASSERT_TRUE(rules.setRights(QStringLiteral("张三"), QString()));
    EXPECT_EQ(rules.rightsOf(QStringLiteral("张三")), QString());

    // Saved for a user deleted meanwhile: an error, not a success.
    ASSERT_TRUE(rules.remove(zs));
    EXPECT_FALSE(rules.rightsOf(QStringLiteral("张三")));
    const Status s = rules.setRights(QStringLiteral("张三"), QStringLiteral("*qx3@"));
    EXPECT_FALSE(s);
    // The message names the user, so the name that was passed in has to appear in it.
    EXPECT_EQ(s.message(), QStringLiteral("用户【张三】已不存在，权限设定失败！"));

    // The rights take effect at the next refresh of the logged-in user.
    ASSERT_TRUE(rules.setRights(QStringLiteral("admin"), QStringLiteral("*qx9@")));
    // The fixture is logged in as admin, so the rights just saved are those of the current user.
    // The refresh reads them into the login state, where the next line finds them.
    EXPECT_TRUE(ShellRules::refreshRights(f.session()));
    EXPECT_EQ(f.session().login().userRights, QStringLiteral("*qx9@"));
}
