/*
 * Keeps the rows of vm64_ztgl and the databases they name in step. Creating and dropping a set
 * both change the row first, then the database, and commit last, because work on a database file
 * cannot be rolled back while the row can. Every early return between the start of a transaction
 * and its commit therefore leaves the list as it was. Refusals come back as a Status or Result for
 * the caller to show, but a failing commit is thrown.
 */
#include "admin/accountsetrules.h"

#include "db/database.h"
#include "db/dataplace.h"
#include "db/rowcheck.h"
#include "masterdata/sharedprices.h"
#include "shell/loginstate.h"
#include "text/formats.h"

#include <QMap>

namespace kv {

const QString AccountSetRules::kNotMainSet = QStringLiteral("当前帐套不能用来管理帐套！");
const QString AccountSetRules::kSystemSet = QStringLiteral("此帐套为系统帐套，您无法删除此帐套！");
const QString AccountSetRules::kTooMany = QStringLiteral("帐套数已超出五个，您不能再建立新帐套了！");

namespace {

const QString kGone = QStringLiteral("此帐套已不存在，请重新选择！");

// Blank text counts as empty, but the callers store the text as typed, untrimmed. The second
// argument of the error names the field at fault.
Status checkForm(const AccountSetForm& f) {
    if (f.ztdm.trimmed().isEmpty()) return Error(QStringLiteral("【帐套编号】不能为空！"), QStringLiteral("ztdm"));
    if (f.ztmc.trimmed().isEmpty()) return Error(QStringLiteral("【帐套名称】不能为空！"), QStringLiteral("ztmc"));
    return Status::ok();
}

}  // namespace

bool AccountSetRules::canManage(const LoginState& login) { return login.accountSetDb == DataPlace::kMainDb; }

std::unique_ptr<ListQuery> AccountSetRules::listQuery() const {
    return std::make_unique<ListQuery>(
        db_, QStringLiteral("FROM vm64_ztgl"),
        QList<ListColumn>{{QStringLiteral("ztdm"), QStringLiteral("帐套编号"), 80},
                          {QStringLiteral("ztmc"), QStringLiteral("帐套名称"), 150},
                          {QStringLiteral("ztsj"), QStringLiteral("创建时间"), 100}},
        QStringLiteral("id ASC"));
}

Result<AccountSet> AccountSetRules::create(const AccountSetForm& form, const QString& templatePath) {
    if (Status s = checkForm(form); !s) return s;
    // Count, number and row in one write transaction: two stations never take one number.
    Transaction tx(db_);
    // With 5 rows a sixth is still accepted; with 6 the call is refused.
    if (db_.scalar(QStringLiteral("SELECT count(*) FROM vm64_ztgl")).toInt() > kMaxRowsBeforeNew) return Error(kTooMany);
    // The cast makes the maximum numeric: as text, "9" would rank above "10". An empty list gives
    // 1.
    qint64 n = db_.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(ztbh AS INTEGER)), 0) + 1 FROM vm64_ztgl")).toLongLong();
    // A leftover file under the next name (a set dropped by hand, a copy put back) is kept and
    // passed over, as is a name a row already has.
    auto taken = [&](const QString& name) {
        if (place_.nameTaken(name)) return true;
        return db_.scalar(QStringLiteral("SELECT count(*) FROM vm64_ztgl WHERE ztsjk=:n"), {{QStringLiteral("n"), name}}).toInt() > 0;
    };
    while (taken(DataPlace::kMainDb + QString::number(n))) ++n;

    // The built-in users' passwords as the main set has them now.
    QMap<QString, QString> stored;
    // The first non-empty hash in id order, the fallback for a template user that the main set
    // lacks or holds without a password.
    QString first;
    for (const Row& u : db_.select(QStringLiteral("SELECT dlxm, dlmm FROM vm64_users WHERE kv_yhbs='1' ORDER BY id"))) {
        const QString h = u.text(QStringLiteral("dlmm"));
        if (h.isEmpty()) continue;
        stored.insert(u.text(QStringLiteral("dlxm")), h);
        if (first.isEmpty()) first = h;
    }
    // Without any hash there would be no fallback to hand to the new set, so this stops before a
    // row is written.
    if (first.isEmpty()) return Error(QStringLiteral("主帐套中没有设置密码的系统用户，不能建立新帐套！"));

    AccountSet set;
    set.ztdm = form.ztdm;
    set.ztmc = form.ztmc;
    set.ztsjk = DataPlace::kMainDb + QString::number(n);
    set.ztsj = form.keptDate ? *form.keptDate : fmt::date(form.ztsj);
    set.id = db_.insertRow(QStringLiteral("vm64_ztgl"), {{QStringLiteral("ztbh"), QString::number(n)},
                                                        {QStringLiteral("ztdm"), set.ztdm},
                                                        {QStringLiteral("ztmc"), set.ztmc},
                                                        {QStringLiteral("ztsjk"), set.ztsjk},
                                                        {QStringLiteral("ztbs"), QStringLiteral("NO")},
                                                        {QStringLiteral("ztsj"), set.ztsj}});
    // A failing copy takes the row back with the transaction.
    try {
        // Runs while the transaction is still open, so the number stays taken during the copy. The
        // callback is asked by user name and answers with that user's hash or the fallback.
        place_.createFromTemplate(set.ztsjk, templatePath,
                                  [&](const QString& dlxm) { return stored.value(dlxm, first); });
    } catch (const Error& e) {
        return e;
    }
    try {
        tx.commit();
    } catch (...) {
        // The rollback removes the row but not the new database, so it is dropped by hand. The
        // inner catch swallows a second failure, and the throw below passes on the original one.
        try {
            place_.dropDatabase(set.ztsjk);
        } catch (const Error&) {
            // The failure that counts is the commit's.
        }
        throw;
    }
    return set;
}

Status AccountSetRules::rename(qint64 id, const AccountSetForm& form, const Params& asRead) {
    if (Status s = checkForm(form); !s) return s;
    Transaction tx(db_);
    // Comparing and updating share one transaction, so no other station can change the row in
    // between. An empty `asRead` skips the comparison.
    if (!asRead.isEmpty()) {
        if (Status same = capture([&] { requireAsRead(db_, QStringLiteral("vm64_ztgl"), id, asRead, changedMeanwhile(QStringLiteral("帐套")), kGone); });
            !same)
            return same;
    }
    const int changed = db_.updateRow(QStringLiteral("vm64_ztgl"), id,
                                      {{QStringLiteral("ztdm"), form.ztdm},
                                       {QStringLiteral("ztmc"), form.ztmc},
                                       {QStringLiteral("ztsj"), form.keptDate ? *form.keptDate : fmt::date(form.ztsj)}});
    tx.commit();
    // No row matched the id, so the commit before this had nothing to store.
    if (changed == 0) return Error(kGone);
    return Status::ok();
}

Status AccountSetRules::checkDroppable(qint64 id) {
    const auto row = db_.selectOne(QStringLiteral("SELECT ztsjk, ztbs FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), id}});
    if (!row) return Error(kGone);
    // Either mark is enough: the main database's name in any case, or ztbs "YES". Sets made by
    // create() carry "NO" and a numbered name, so they pass.
    if (row->text(QStringLiteral("ztsjk")).compare(DataPlace::kMainDb, Qt::CaseInsensitive) == 0 ||
        row->text(QStringLiteral("ztbs")) == QStringLiteral("YES"))
        return Error(kSystemSet);
    return Status::ok();
}

Status AccountSetRules::drop(qint64 id) {
    if (Status s = checkDroppable(id); !s) return s;
    const auto row = db_.selectOne(QStringLiteral("SELECT ztsjk, ztmc FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), id}});
    const QString name = row->text(QStringLiteral("ztsjk"));
    place_.databasePath(name);  // refuses a name that is not a plain database name
    // The row and the prices go first, since their deletion can be undone; the database goes last,
    // when only the commit remains.
    Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), id}});
    SharedPrices::dropSet(db_, name, id);
    // A set that another program has open is refused instead of being removed under it.
    try {
        // False means the set is in use: returning without a commit brings the row and its prices
        // back.
        if (!place_.dropDatabase(name))
            return Error(QStringLiteral("帐套【%1】正在使用中，不能删除！请先关闭使用此帐套的程序。").arg(row->text(QStringLiteral("ztmc"))));
    } catch (const Error& e) {
        return e;
    }
    tx.commit();
    return Status::ok();
}

}  // namespace kv
