/*
 * Keeps the user accounts: adding, changing, deleting and listing them, changing a password and
 * storing the rights string. Add and update share one path: checkFields tests the form, columns
 * builds the values, and a transaction holds the tests against the table together with the write.
 * A column kv_yhbs other than "0" marks a built-in user, and viewerIsBuiltIn decides how much the
 * logged-in user may see and change of those. Passwords are stored as hashes and leave the table
 * only for verification. Rights are written by setRights alone, apart from the empty string a new
 * user starts with.
 */
#include "admin/userrules.h"

#include "db/database.h"
#include "db/rowcheck.h"
#include "db/rowfields.h"
#include "shell/actionlog.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv {

const QString UserRules::kNameTaken = QStringLiteral("此用户名已存在，请改名后再保存！");
const QString UserRules::kPasswordMismatch = QStringLiteral("您两次输入的密码不一致，请重新输入！");
const QString UserRules::kBuiltInUser = QStringLiteral("此用户为系统内置用户不能删除？");

namespace {

// Used when the row to be edited can no longer be found.
const QString kUserGone = QStringLiteral("此用户已不存在，请刷新用户列表！");
const QString kUserChanged = changedMeanwhile(QStringLiteral("用户"));

// An empty date is stored as fmt::kEmptyDate; read() turns that value back into an empty text, so
// the two must stay a pair.
QString dateOrEmpty(const QString& d) { return d.isEmpty() ? fmt::kEmptyDate : d; }

// The unique index on the login name refused a row. SQLite says "UNIQUE constraint failed:
// vm64_users.dlxm" (its own fixed English); the server speaks its own locale's language (a Chinese
// shop's server Chinese), so its refusal is told by its code, 23505 (unique_violation), and its
// text names the index.
bool isNameConstraint(const DbError& e) {
    const QString& m = e.message();
    // The column name has to appear in either case, so a 23505 from some other unique index is not
    // reported as a taken name. The SQLite wording counts only when the error carries no state
    // code.
    return m.contains(QStringLiteral("dlxm")) &&
           (e.state() == QLatin1String("23505") || (e.state().isEmpty() && m.contains(QStringLiteral("UNIQUE constraint failed"))));
}

// The user being edited is left out by id, otherwise saving without a change of name would clash
// with itself. add() passes 0, as its row has no id yet.
bool nameTakenByOther(Database& db, const QString& name, qint64 exceptId) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm=:n AND id<>:id"),
                     {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
               .toInt() > 0;
}

}  // namespace

// Asked by update, the list, the rights names and setRights. remove() does not ask it: a built-in
// user cannot be deleted by anyone.
bool UserRules::viewerIsBuiltIn() const { return session_.login().isBuiltInUser(); }

// Returns the first failure with the name of its field. add() demands a password, update() passes
// true for passwordOptional.
Status UserRules::checkFields(const UserRecord& u, bool passwordOptional) const {
    if (u.dlxm.trimmed().isEmpty()) return Error(QStringLiteral("【姓名】不能为空！"), QStringLiteral("dlxm"));
    if (u.shortCode.trimmed().isEmpty()) return Error(QStringLiteral("【姓名简码】不能为空！"), QStringLiteral("dlxm_ty"));
    // Both fields empty means that the password stays as it is. If just one of them is filled, the
    // checks below run: "abc" without a confirmation is refused for the missing confirmation.
    if (passwordOptional && u.password.isEmpty() && u.confirm.isEmpty()) return Status::ok();
    if (u.password.isEmpty()) return Error(QStringLiteral("【密码】不能为空！"), QStringLiteral("dlmm"));
    if (u.confirm.isEmpty()) return Error(QStringLiteral("【确认密码】不能为空！"), QStringLiteral("qrmm"));
    if (u.password != u.confirm) return Error(kPasswordMismatch, QStringLiteral("dlmm"));
    return Status::ok();
}

// The columns common to add and update. Password, built-in mark and rights are left out on purpose
// of the split: an update built from these values cannot reset them, and add() inserts its own
// starting values.
Params UserRules::columns(const UserRecord& u) const {
    // Read once, so that the date and the time stored below belong to the same moment even around
    // midnight.
    const QDateTime now = session_.clock().now();
    // The short code is stored with "@@" in front ("zs" becomes "@@zs"). For kv_syxt anything
    // other than 否 is stored as 是, so an empty choice means yes. The vm_ columns record who wrote
    // the row last, and when.
    return {{QStringLiteral("dlxm"), u.dlxm},
            {QStringLiteral("dlxm_ty"), QStringLiteral("@@") + u.shortCode},
            {QStringLiteral("kv_xb"), u.kv_xb},
            {QStringLiteral("kv_mz"), u.kv_mz},
            {QStringLiteral("kv_csrq"), dateOrEmpty(u.kv_csrq)},
            {QStringLiteral("kv_dh"), u.kv_dh},
            {QStringLiteral("kv_zz"), u.kv_zz},
            {QStringLiteral("kv_bm"), u.kv_bm},
            {QStringLiteral("kv_zw"), u.kv_zw},
            {QStringLiteral("kv_rzsj"), dateOrEmpty(u.kv_rzsj)},
            {QStringLiteral("kv_gz"), u.kv_gz},
            {QStringLiteral("kv_qqh"), u.kv_qqh},
            {QStringLiteral("kv_lzsj"), dateOrEmpty(u.kv_lzsj)},
            {QStringLiteral("kv_jt"), u.kv_jt},
            {QStringLiteral("kv_yx"), u.kv_yx},
            {QStringLiteral("kv_syxt"), u.kv_syxt == QStringLiteral("否") ? QStringLiteral("否") : QStringLiteral("是")},
            {QStringLiteral("kv_bz"), u.kv_bz},
            {QStringLiteral("kv_sfzh"), u.kv_sfzh},
            {QStringLiteral("kv_jtzz"), u.kv_jtzz},
            {QStringLiteral("kv_hyzk"), u.kv_hyzk},
            {QStringLiteral("kv_jtcy"), u.kv_jtcy},
            {QStringLiteral("kv_grjj"), u.kv_grjj},
            {QStringLiteral("kv_dlbs"), QStringLiteral("0")},
            {QStringLiteral("vm_name"), session_.login().currentUser},
            {QStringLiteral("vm_rq"), fmt::date(now.date())},
            {QStringLiteral("vm_sj"), fmt::time(now.time())}};
}

Result<qint64> UserRules::add(const UserRecord& user) {
    if (Status s = checkFields(user, false); !s) return s;
    // Written once the fields have passed, but before the name is tested, so an add refused for a
    // taken name has its log row too.
    writeLog(session_, QStringLiteral("用户管理(新增用户)"));
    Database& db = session_.conn();
    Params values = columns(user);
    values.insert(QStringLiteral("dlmm"), passwords::hash(user.password));  // slow: before the write lock
    // New users start as ordinary ones, which keeps them visible to other ordinary users and
    // deletable.
    values.insert(QStringLiteral("kv_yhbs"), QStringLiteral("0"));
    // No rights at first; they are granted separately through setRights.
    values.insert(QStringLiteral("kv_qx"), QString());
    try {
        Transaction tx(db);
        // Tested inside the transaction to answer with a plain message; the unique index remains
        // the last word and is handled below.
        if (nameTakenByOther(db, user.dlxm, 0)) return Error(kNameTaken, QStringLiteral("dlxm"));
        const qint64 id = db.insertRow(QStringLiteral("vm64_users"), values);
        tx.commit();
        return id;
    } catch (const DbError& e) {
        // Another program wrote the same name between the test and the write: the unique index refused it.
        if (isNameConstraint(e) || nameTakenByOther(db, user.dlxm, 0)) return Error(kNameTaken, QStringLiteral("dlxm"));
        // Failures that have nothing to do with the name go on to the caller.
        throw;
    }
}

// The tests run in a fixed order inside the transaction: the row exists, the viewer may change it,
// the name is free, the row is as it was read. The first that fails decides the message, and
// nothing is written.
Status UserRules::update(const UserRecord& user, const std::optional<UserRecord>& asRead) {
    if (Status s = checkFields(user, true); !s) return s;
    writeLog(session_, QStringLiteral("用户管理(修改用户)"));
    Database& db = session_.conn();
    Params values = columns(user);
    // Without a new password dlmm is missing from the values, and the stored hash stays. The
    // hashing happens before the transaction, as in add().
    if (!user.password.isEmpty()) values.insert(QStringLiteral("dlmm"), passwords::hash(user.password));
    try {
        Transaction tx(db);
        // The mark is taken from the table and not from the record handed in, so the decision
        // rests on what is stored.
        const auto row = db.selectOne(QStringLiteral("SELECT kv_yhbs FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), user.id}});
        if (!row) return Error(kUserGone, QStringLiteral("dlxm"));
        if (row->text(QStringLiteral("kv_yhbs")) != QStringLiteral("0") && !viewerIsBuiltIn())
            return Error(QStringLiteral("此用户为系统内置用户，您不能修改！"), QStringLiteral("dlxm"));
        if (nameTakenByOther(db, user.dlxm, user.id)) return Error(kNameTaken, QStringLiteral("dlxm"));
        // The row is read again through read() on the same connection, hence in the same form as
        // the record the caller was given.
        if (const Status same = unchangedSinceRead(asRead, user.id, [&](qint64 id) { return read(id); }, kUserChanged); !same)
            return same;
        db.updateRow(QStringLiteral("vm64_users"), user.id, values);
        tx.commit();
    } catch (const DbError& e) {
        // The name test is repeated after the failure to recognise a clash whose error text
        // isNameConstraint does not know.
        if (isNameConstraint(e) || nameTakenByOther(db, user.dlxm, user.id)) return Error(kNameTaken, QStringLiteral("dlxm"));
        throw;
    }
    return Status::ok();
}

Status UserRules::remove(qint64 id) {
    Database& db = session_.conn();
    {
        // The inner block ends the transaction before the log row is written.
        Transaction tx(db);
        const auto row = db.selectOne(QStringLiteral("SELECT kv_yhbs FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), id}});
        if (!row) return Status::ok();  // already gone
        if (row->text(QStringLiteral("kv_yhbs")) != QStringLiteral("0")) return Error(kBuiltInUser);
        // The condition on kv_yhbs repeats the test above within the statement itself, so a
        // built-in row cannot match.
        db.exec(QStringLiteral("DELETE FROM vm64_users WHERE id=:id AND kv_yhbs='0'"), {{QStringLiteral("id"), id}});
        tx.commit();
    }
    // Logged after the commit, unlike in add() and update(): a refusal or a user already gone
    // leaves no log row.
    writeLog(session_, QStringLiteral("用户管理(删除用户)"));
    return Status::ok();
}

// Gives the record in the form the editor uses; an unknown id gives an empty optional. The
// password column is not copied into the record.
std::optional<UserRecord> UserRules::read(qint64 id) const {
    const auto row = session_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_users WHERE id=:id"), {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    // The reverse of dateOrEmpty, so a date that was left blank shows as blank again.
    const auto date = [&](const char* c) {
        const QString d = row->text(QLatin1String(c));
        return d == fmt::kEmptyDate ? QString() : d;
    };
    UserRecord u;
    u.id = row->id();
    u.dlxm = row->text(QStringLiteral("dlxm"));
    // Takes off the mark that columns() puts in front: "@@zs" becomes "zs".
    u.shortCode = row->text(QStringLiteral("dlxm_ty")).remove(u'@');
    using U = UserRecord;
    // A new text column needs its pair here and its entry in columns(). kv_yhbs is read but not
    // written back by columns().
    readTexts(*row, u, {{&U::kv_xb, "kv_xb"},     {&U::kv_mz, "kv_mz"},     {&U::kv_dh, "kv_dh"},     {&U::kv_zz, "kv_zz"},
                        {&U::kv_bm, "kv_bm"},     {&U::kv_zw, "kv_zw"},     {&U::kv_gz, "kv_gz"},     {&U::kv_qqh, "kv_qqh"},
                        {&U::kv_jt, "kv_jt"},     {&U::kv_yx, "kv_yx"},     {&U::kv_syxt, "kv_syxt"}, {&U::kv_bz, "kv_bz"},
                        {&U::kv_sfzh, "kv_sfzh"}, {&U::kv_jtzz, "kv_jtzz"}, {&U::kv_hyzk, "kv_hyzk"}, {&U::kv_jtcy, "kv_jtcy"},
                        {&U::kv_grjj, "kv_grjj"}, {&U::kv_yhbs, "kv_yhbs"}});
    u.kv_csrq = date("kv_csrq");
    u.kv_rzsj = date("kv_rzsj");
    u.kv_lzsj = date("kv_lzsj");
    return u;
}

// The restriction sits in the FROM part, so conditions put on the query can only reach ordinary
// users. The alias is there because some servers demand one for a subquery.
std::unique_ptr<ListQuery> UserRules::listQuery() const {
    const QString from = viewerIsBuiltIn() ? QStringLiteral("FROM vm64_users")
                                           : QStringLiteral("FROM (SELECT * FROM vm64_users WHERE kv_yhbs='0') AS u");
    return std::make_unique<ListQuery>(
        session_.conn(), from,
        QList<ListColumn>{{QStringLiteral("id"), QStringLiteral("ID"), 50, ListColumn::Align::Right, true},
                          {QStringLiteral("dlxm"), QStringLiteral("姓名"), 100},
                          {QStringLiteral("kv_xb"), QStringLiteral("性别"), 50},
                          {QStringLiteral("kv_mz"), QStringLiteral("民族"), 60},
                          {QStringLiteral("kv_dh"), QStringLiteral("电话"), 110},
                          {QStringLiteral("kv_gz"), QStringLiteral("工资"), 80, ListColumn::Align::Right, true},
                          {QStringLiteral("kv_jt"), QStringLiteral("津贴"), 80, ListColumn::Align::Right, true},
                          {QStringLiteral("kv_syxt"), QStringLiteral("使用系统"), 70}},
        QStringLiteral("id ASC"));
}

// The account is found by the name typed in, not by the current login, and the old password is
// what proves the right to change it.
Status UserRules::changeOwnPassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                                    const QString& confirm) {
    if (name.isEmpty()) return Error(QStringLiteral("【姓名】不能为空！"), QStringLiteral("xm"));
    if (oldPassword.isEmpty()) return Error(QStringLiteral("【原密码】不能为空！"), QStringLiteral("ymm"));
    if (newPassword.isEmpty()) return Error(QStringLiteral("【新密码】不能为空！"), QStringLiteral("xmm"));
    if (confirm.isEmpty()) return Error(QStringLiteral("【确认密码】不能为空！"), QStringLiteral("qrmm"));
    if (newPassword != confirm) return Error(QStringLiteral("新密码与确认密码不一致，请重新输入！"), QStringLiteral("xmm"));
    writeLog(session_, QStringLiteral("修改密码"));
    Database& db = session_.conn();
    // One answer for an unknown name and for a wrong password, so the message does not tell which
    // names exist.
    const Error wrong(QStringLiteral("您输入的原密码不正确，请重新输入！"), QStringLiteral("ymm"));
    const auto row = db.selectOne(QStringLiteral("SELECT id, dlmm FROM vm64_users WHERE dlxm=:n ORDER BY id LIMIT 1"),
                                  {{QStringLiteral("n"), name}});
    if (!row) return wrong;
    const QString stored = row->text(QStringLiteral("dlmm"));
    // The hash is checked by passwords::verify and not by comparing texts or in SQL.
    if (!passwords::verify(stored, oldPassword)) return wrong;
    // Only the password that was verified is replaced (not one changed meanwhile elsewhere).
    const int changed = db.exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE id=:id AND dlmm=:old"),
                                {{QStringLiteral("h"), passwords::hash(newPassword)},
                                 {QStringLiteral("id"), row->id()},
                                 {QStringLiteral("old"), stored}});
    // The stored hash was replaced after it was read here, so the old password typed in no longer
    // applies.
    if (changed == 0) return wrong;
    return Status::ok();
}

// Shows the same users as listQuery(): everyone for a built-in viewer, ordinary users for the
// others.
QStringList UserRules::rightsNames() const {
    QStringList out;
    const QString sql = viewerIsBuiltIn() ? QStringLiteral("SELECT dlxm FROM vm64_users ORDER BY id ASC")
                                          : QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs='0' ORDER BY id ASC");
    for (const Row& r : session_.conn().select(sql)) out << r.text(QStringLiteral("dlxm"));
    return out;
}

// An empty optional means there is no such user, an empty text a user without rights. setRights
// relies on the difference.
std::optional<QString> UserRules::rightsOf(const QString& name) const {
    const auto row = session_.conn().selectOne(QStringLiteral("SELECT kv_qx FROM vm64_users WHERE dlxm=:n ORDER BY id LIMIT 1"),
                                               {{QStringLiteral("n"), name}});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("kv_qx"));
}

// Replaces the whole rights string; nothing is merged with what was stored, so the caller has to
// pass the complete set.
Status UserRules::setRights(const QString& name, const QString& rightsString, const std::optional<QString>& asRead) {
    writeLog(session_, QStringLiteral("用户管理(设定权限)"));
    Database& db = session_.conn();
    const Error gone(QStringLiteral("用户【%1】已不存在，权限设定失败！").arg(name));
    Transaction tx(db);
    if (asRead) {
        // Read within the transaction and compared as text: the same codes in another order would
        // count as a change.
        const std::optional<QString> stored = rightsOf(name);
        if (!stored) return gone;
        if (*stored != *asRead) return Error(changedMeanwhile(QStringLiteral("用户权限")));
    }
    // An ordinary user never changes the rights of a built-in one.
    const int changed = db.exec(
        QStringLiteral("UPDATE vm64_users SET kv_qx=:q WHERE dlxm=:n AND (kv_yhbs='0' OR :b='1')"),
        {{QStringLiteral("q"), rightsString},
         {QStringLiteral("n"), name},
         {QStringLiteral("b"), viewerIsBuiltIn() ? QStringLiteral("1") : QStringLiteral("0")}});
    // No row matches when the name has gone, or when an ordinary viewer aims at a built-in user;
    // both get the same answer, before the commit.
    if (changed == 0) return gone;
    tx.commit();
    return Status::ok();
}

}  // namespace kv
