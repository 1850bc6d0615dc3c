#pragma once

#include "db/error.h"
#include "db/listquery.h"
#include "shell/login.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Database;
class DataPlace;
struct LoginState;

// What the tab "帐套管理" types for a set.
struct AccountSetForm {
    QString ztdm;  // "帐套编号"
    QString ztmc;  // "帐套名称"
    QDate ztsj;    // "创建日期"
    // A stored 创建日期 that is no "yyyy-MM-dd" date, shown and kept as it stands while nobody picks
    // a date: written unchanged in place of `ztsj`.
    std::optional<QString> keptDate;
};

// The account-set list vm64_ztgl of the main database and the set databases of the data
// place: create a set from the template, rename it, drop it. No command writes a log row.
class AccountSetRules {
public:
    static const QString kNotMainSet;    // "当前帐套不能用来管理帐套！"
    static const QString kSystemSet;     // "此帐套为系统帐套，您无法删除此帐套！"
    static const QString kTooMany;       // "帐套数已超出五个，您不能再建立新帐套了！"
    static const int kMaxRowsBeforeNew = 5;  // a new set is refused when more rows than this exist

    AccountSetRules(Database& mainDb, const DataPlace& place) : db_(mainDb), place_(place) {}

    // Sets are managed only while logged in to the main database.
    static bool canManage(const LoginState& login);

    std::unique_ptr<ListQuery> listQuery() const;

    // Checks code and name, refuses a new set while more than five rows exist, numbers it
    // (highest ztbh + 1, database "Kvwxdb" + number; a number whose name a list row, a file left
    // in the data folder or a database of the server already has is passed over, so no data is
    // ever overwritten),
    // writes its row and copies the template into the new database. Its built-in users get the
    // passwords (hashes) that the users of the same name have in the main set at that moment
    // (one the main set lacks gets the main set's first built-in user's). When the copy fails
    // the row is taken back: there is never a row without its database.
    Result<AccountSet> create(const AccountSetForm& form, const QString& templatePath);
    // Changes code, name and date of the row; the database keeps its name. `asRead`: the row's
    // columns (ztdm, ztmc, ztsj) as the list showed them; a row another station changed since is
    // not overwritten.
    Status rename(qint64 id, const AccountSetForm& form, const Params& asRead = {});
    // Refuses the system set (and a row that is gone); the check before asking the user.
    Status checkDroppable(qint64 id);
    // Deletes the set's database (a file with its -wal / -shm, or the server's database), its
    // shared reference prices and its row. A set still open in another program (of any computer)
    // is refused and stays as it is.
    Status drop(qint64 id);

private:
    Database& db_;
    const DataPlace& place_;
};

}  // namespace kv
