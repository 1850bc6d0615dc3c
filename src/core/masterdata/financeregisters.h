#pragma once

#include "db/error.h"
#include "db/listquery.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

// The four registers that the operating statement sums by date: wages paid, fixed assets
// bought, other expenses and other income. One list screen and one dialog design serve them all.
enum class RegisterKind { Wages = 0, FixedAssets = 1, OtherExpenses = 2, OtherIncome = 3 };

struct RegisterVariant {
    RegisterKind kind;
    QString caption;        // "员工工资": window caption and action-log name
    QString table;          // vm64_users_gzb
    QString dialogName;     // TForm_jbxx_yggz
    QString refreshButton;  // hidden refresh of the list: BitBtn_sx …
    QString gridName;
    QList<ListColumn> columns;
    QStringList fields;     // stored columns in the dialog's Enter order
    QString peopleColumn;   // the name combo filled with people (xm, cgr, jbr)
    QString dateColumn;     // the date field (ffrq, cgrq, rq)
    QString addRight, editRight, deleteRight, printRight, exportRight;
};

const RegisterVariant& registerVariant(RegisterKind kind);

// A register row as the dialog holds it: column -> text, with the row's id (0 for a new row).
struct RegisterRecord {
    qint64 id = 0;
    QMap<QString, QString> values;
    QString value(const QString& column) const { return values.value(column); }

    bool operator==(const RegisterRecord&) const = default;
};

// The filter fields of the list: name, the people filter, and on the wage page month and year.
struct RegisterSearch {
    QString name;    // xm / zcmc / zcmc / srmc: contains
    QString people;  // cgr / jbr: contains (not on the wage page)
    QString month;   // gcffyf: equal (wage page)
    QString year;    // gcffnf: equal (wage page)
};

// What the wage dialog proposes for an employee.
struct WageProposal {
    bool found = false;  // false: no user of that name; the four amounts are emptied
    QString gzje, jt, tcgz, sfje;
};

// The rules of the four registers: list, filter, load, save, delete, the people lists and the
// wage proposal. Saves and deletions write their action-log rows ("员工工资(新增)" …).
class FinanceRegisterRules {
public:
    static const QString kRowGone;  // an edit whose row was deleted meanwhile

    FinanceRegisterRules(Session& session, RegisterKind kind);
    const RegisterVariant& variant() const { return v_; }

    // Every row, newest first; sortable by its columns.
    std::unique_ptr<ListQuery> listQuery() const;
    Filter filter(const RegisterSearch& s) const;

    std::optional<RegisterRecord> load(qint64 id) const;
    // Writes "<caption>(新增)" or "(修改)" first, then appends the row (id 0) or changes row `id`,
    // stamping vm_name, vm_rq and vm_sj. Nothing typed is refused. An edit of a row that no longer
    // exists is refused and changes nothing. Returns the row's id.
    // `asRead`: the row as the dialog was opened on it; a row changed since is not overwritten.
    Result<qint64> save(const RegisterRecord& r, const std::optional<RegisterRecord>& asRead = std::nullopt);
    // Deletes row `id`, then writes "<caption>(删除)".
    void remove(qint64 id);

    // The ordinary users (kv_yhbs "0") by id; `withMechanics` (the wage dialog) adds the
    // mechanics after them, by id.
    QStringList people(bool withMechanics = false) const;

    // The proposal for `name` (WageProposal): base wage and allowance of the user of that name,
    // and the commission of the settled repair labour lines ("WX" orders) the employee did from
    // the same day a month ago up to today. Throws Error when a stored amount is not a number.
    WageProposal proposeWage(const QString& name) const;
    // 实发 of the wage dialog: 基本工资 + 津贴 + 提成工资 as the shortest decimal text, an empty box
    // counting 0. A box that is no number ("面议") throws Error naming it, with its field, as the
    // proposal does ("基本工资“面议”不是有效的数字，无法计算工资！"): 实发 is never computed from a 0.
    static QString paidWage(const QString& gzje, const QString& jt, const QString& tcgz);

private:
    Session& s_;
    const RegisterVariant& v_;
};

}  // namespace kv
