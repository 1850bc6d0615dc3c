#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

// A user as the add tab and the edit dialog show it. `shortCode` is the short-code box (stored
// behind "@@"); `password` / `confirm` are the two password boxes: never filled from the
// database. Dates are "yyyy-MM-dd" ("" or the empty date for an empty box); `kv_syxt` is "是"
// (允许使用) or "否" (禁止使用).
struct UserRecord {
    qint64 id = 0;
    QString dlxm, shortCode, password, confirm;
    QString kv_xb, kv_mz, kv_csrq, kv_dh, kv_zz, kv_bm, kv_zw, kv_rzsj, kv_gz, kv_qqh, kv_lzsj, kv_jt, kv_yx;
    QString kv_syxt, kv_bz, kv_sfzh, kv_jtzz, kv_hyzk, kv_jtcy, kv_grjj;
    QString kv_yhbs;  // read only: "0" ordinary, "1" built-in

    bool operator==(const UserRecord&) const = default;
};

// Users (vm64_users): add, change, delete, the change of one's own password and the rights
// editor's reads and writes. Passwords are stored as hashes only. Login names are unique.
class UserRules {
public:
    static const QString kNameTaken;         // "此用户名已存在，请改名后再保存！"
    static const QString kPasswordMismatch;  // "您两次输入的密码不一致，请重新输入！"
    static const QString kBuiltInUser;       // "此用户为系统内置用户不能删除？"

    explicit UserRules(Session& session) : session_(session) {}

    // Checks in order (name, short code, password, confirmation, both equal), the log row
    // "用户管理(新增用户)", the name not yet taken (also against another program adding the same
    // name at the same moment), then the row: an ordinary user without rights. Returns the id.
    Result<qint64> add(const UserRecord& user);
    // The same checks, except that two empty password boxes keep the stored password; the log
    // row "用户管理(修改用户)"; a name another user has is refused; the row must still exist.
    // kv_yhbs and kv_qx keep their values. `asRead`: the user as the dialog read it (read());
    // when another station changed the user since, nothing is written and the failure says so.
    Status update(const UserRecord& user, const std::optional<UserRecord>& asRead = std::nullopt);
    // Built-in users are never deleted; the log row "用户管理(删除用户)" follows the delete.
    Status remove(qint64 id);
    // The row without its password.
    std::optional<UserRecord> read(qint64 id) const;

    // The user list: every user for a built-in user, else only the ordinary ones; in id order.
    std::unique_ptr<ListQuery> listQuery() const;

    // 修改密码 of the logged-in user `name`: checks, the log row "修改密码", the old password
    // verified against the stored hash, the new one stored as a hash.
    Status changeOwnPassword(const QString& name, const QString& oldPassword, const QString& newPassword,
                             const QString& confirm);

    // The rights editor: the names it offers (all users for a built-in user, else the ordinary
    // ones, in id order), a user's RightsString (nullopt when the name has no row) and its save
    // (the log row "用户管理(设定权限)"; a name without a row is an error, not a success).
    // `asRead`: the RightsString the editor showed; rights another station set since are not
    // overwritten.
    QStringList rightsNames() const;
    std::optional<QString> rightsOf(const QString& name) const;
    Status setRights(const QString& name, const QString& rightsString,
                     const std::optional<QString>& asRead = std::nullopt);

private:
    Status checkFields(const UserRecord& u, bool passwordOptional) const;
    Params columns(const UserRecord& u) const;
    bool viewerIsBuiltIn() const;

    Session& session_;
};

}  // namespace kv
