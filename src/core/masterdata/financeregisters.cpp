/*
 * Runs four registers (wages, fixed assets, other expenses, other income) through one rule class.
 * A table of variants gives each register its database table, grid columns, stored fields and
 * rights, and the methods build their queries from the variant chosen in the constructor. A record
 * read by load can be handed back to save as the state the user saw, which lets save refuse when
 * the row has changed since. For wages, proposeWage computes a suggestion from the employee's pay
 * and commissions, and paidWage adds up the three amounts again from texts.
 */
#include "masterdata/financeregisters.h"

#include "db/rowcheck.h"
#include "db/database.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/money.h"

namespace kv {

const QString FinanceRegisterRules::kRowGone =
    QStringLiteral("要修改的数据已不存在（可能已被其他用户删除），请关闭窗口后重新查询！");

namespace {

using A = ListColumn::Align;

// Field names are plain ASCII, while titles are Chinese and need the UTF-8 conversion.
ListColumn text(const char* field, const char* title, int width) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
}

ListColumn money(const char* field, const char* title, int width = 90) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true, true};
    c.money = true;
    return c;
}

// Labels the totals row. It is meant for the leading column, which is a text column in all four
// registers and has no sum to show there.
ListColumn first(ListColumn c) {
    c.footer = QStringLiteral("合计");
    return c;
}

QStringList latin(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

RegisterVariant make(RegisterKind kind, const char* caption, const char* table, const char* dialog, const char* refresh,
                     QList<ListColumn> columns, QStringList fields, const char* people, const char* date, int firstRight) {
    // The initializer is positional, so its order must follow the members of RegisterVariant.
    RegisterVariant v{kind,
                      QString::fromUtf8(caption),
                      QString::fromLatin1(table),
                      QString::fromLatin1(dialog),
                      QString::fromLatin1(refresh),
                      QString::fromLatin1(dialog) + QStringLiteral("_grid"),
                      std::move(columns),
                      std::move(fields),
                      QString::fromLatin1(people),
                      QString::fromLatin1(date),
                      {}, {}, {}, {}, {}};
    const auto qx = [](int n) { return QStringLiteral("qx%1").arg(n); };
    // The five rights are consecutive numbers: a firstRight of 28 gives qx28 for add, qx29 edit,
    // qx30 delete, qx31 print and qx32 export. The registers start six apart, so their ranges do
    // not overlap.
    v.addRight = qx(firstRight);
    v.editRight = qx(firstRight + 1);
    v.deleteRight = qx(firstRight + 2);
    v.printRight = qx(firstRight + 3);
    v.exportRight = qx(firstRight + 4);
    v.gridName = QStringLiteral("DBGridEh%1").arg(int(kind) + 1);
    return v;
}

}  // namespace

const RegisterVariant& registerVariant(RegisterKind kind) {
    // Built once on first use and kept until the program ends, so references handed out by this
    // function stay valid.
    static const QList<RegisterVariant> all = [] {
        ListColumn quantity{QStringLiteral("sl"), QStringLiteral("数量"), 60, A::Right, true, true};
        quantity.plainSum = true;
        // The column list shapes the grid, while the name list is what load reads and save writes;
        // for wages the latter also has tcgz, which the grid does not show. The first name in a
        // list has a special role: filter searches it by name, and save attaches it to the error
        // for a vanished row.
        return QList<RegisterVariant>{
            make(RegisterKind::Wages, "员工工资", "vm64_users_gzb", "TForm_jbxx_yggz", "BitBtn_sx",
                 {first(text("xm", "姓名", 90)), money("gzje", "基本工资"), money("jt", "津贴"), money("sfje", "实发金额"),
                  ListColumn{QStringLiteral("gcffyf"), QStringLiteral("月份"), 50, A::Right, true},
                  ListColumn{QStringLiteral("gcffnf"), QStringLiteral("年份"), 60, A::Right, true}, text("ffrq", "日期", 90),
                  text("jsr", "经手人", 80), text("bz", "备注", 160)},
                 latin({"xm", "gzje", "jt", "tcgz", "sfje", "gcffyf", "gcffnf", "ffrq", "jsr", "bz"}), "xm", "ffrq", 28),
            make(RegisterKind::FixedAssets, "固定资产", "vqnd_cwgl_gdzc", "TForm_jbxx_gdzc", "BitBtn_sx2",
                 {first(text("zcmc", "资产名称", 150)), quantity, money("je", "金额"), text("cgr", "采购人", 80),
                  text("cgrq", "采购日期", 90), text("dqzk", "当前状况", 80), text("bz", "备注", 160)},
                 latin({"zcmc", "sl", "je", "cgr", "cgrq", "dqzk", "bz"}), "cgr", "cgrq", 34),
            make(RegisterKind::OtherExpenses, "其它支出", "vqnd_cwgl_qtzc", "TForm_jbxx_qtzc", "BitBtn_sx3",
                 {first(text("zcmc", "支出名称", 160)), money("je", "金额"), text("jbr", "经办人", 80), text("rq", "日期", 90),
                  text("bz", "备注", 200)},
                 latin({"zcmc", "je", "jbr", "rq", "bz"}), "jbr", "rq", 40),
            make(RegisterKind::OtherIncome, "其它收入", "vqnd_cwgl_qtsr", "TForm_jbxx_qtsr", "BitBtn_sx4",
                 {first(text("srmc", "收入名称", 160)), money("je", "金额"), text("jbr", "经办人", 80), text("rq", "日期", 90),
                  text("bz", "备注", 200)},
                 latin({"srmc", "je", "jbr", "rq", "bz"}), "jbr", "rq", 46),
        };
    }();
    // The enum value is the index, so the entries above must stay in the order of RegisterKind.
    return all[int(kind)];
}

FinanceRegisterRules::FinanceRegisterRules(Session& session, RegisterKind kind) : s_(session), v_(registerVariant(kind)) {}

std::unique_ptr<ListQuery> FinanceRegisterRules::listQuery() const {
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM ") + checkedIdentifier(v_.table), v_.columns,
                                       QStringLiteral("id DESC"));
}

Filter FinanceRegisterRules::filter(const RegisterSearch& search) const {
    Filter f;
    const QString nameColumn = v_.fields.first();
    if (!search.name.isEmpty()) f.contains(nameColumn, search.name);
    // Wages are narrowed by month and year and ignore the person; the other registers do the
    // reverse. Month and year are compared exactly, since a partial match for "1" would also find
    // "10", "11" and "12". Empty criteria add no condition.
    if (v_.kind == RegisterKind::Wages) {
        if (!search.month.isEmpty()) f.equals(QStringLiteral("gcffyf"), search.month);
        if (!search.year.isEmpty()) f.equals(QStringLiteral("gcffnf"), search.year);
    } else if (!search.people.isEmpty()) {
        f.contains(v_.peopleColumn, search.people);
    }
    return f;
}

std::optional<RegisterRecord> FinanceRegisterRules::load(qint64 id) const {
    const auto row = s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(checkedIdentifier(v_.table)),
                                         {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    RegisterRecord r;
    r.id = id;
    // Only the variant's fields are taken. The operator, date and time that save stamps on the row
    // are therefore not part of the record it later compares.
    for (const QString& c : v_.fields) r.values.insert(c, row->text(c));
    return r;
}

Result<qint64> FinanceRegisterRules::save(const RegisterRecord& r, const std::optional<RegisterRecord>& asRead) {
    // Logged before the transaction begins, so the entry stands for the attempt, even if the save
    // is then refused.
    writeLog(s_, v_.caption + (r.id != 0 ? QStringLiteral("(修改)") : QStringLiteral("(新增)")));
    Params values;
    for (const QString& c : v_.fields) values.insert(c, r.value(c));
    // The clock is read once for both stamps; two readings around midnight could pair the old date
    // with the new time.
    const QDateTime now = s_.clock().now();
    values.insert(QStringLiteral("vm_name"), s_.login().currentUser);
    values.insert(QStringLiteral("vm_rq"), fmt::date(now.date()));
    values.insert(QStringLiteral("vm_sj"), fmt::time(now.time()));
    Database& db = s_.conn();
    Transaction tx(db);
    // The comparison runs inside the transaction that does the write, so check and change belong
    // together. On a mismatch the method returns without a commit.
    if (const Status same = unchangedSinceRead(asRead, r.id, [&](qint64 id) { return load(id); }, changedMeanwhile(QStringLiteral("记录")));
        !same)
        return same.error();
    qint64 id = r.id;
    // An id of 0 marks a new record; the id from the insert is then returned to the caller.
    if (id == 0) {
        id = db.insertRow(v_.table, values);
    } else if (db.updateRow(v_.table, id, values) == 0) {
        // No row matched the id, so the record is gone; returning here skips the commit.
        return Error(kRowGone, v_.fields.first());
    }
    tx.commit();
    return id;
}

void FinanceRegisterRules::remove(qint64 id) {
    Database& db = s_.conn();
    {
        // The inner block ends the transaction before the log row is written. An id that matches
        // no row is not an error.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(checkedIdentifier(v_.table)), {{QStringLiteral("id"), id}});
        tx.commit();
    }
    writeLog(s_, v_.caption + QStringLiteral("(删除)"));
}

QStringList FinanceRegisterRules::people(bool withMechanics) const {
    QStringList out;
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id")))
        out << r.text(QStringLiteral("dlxm"));
    // Mechanics follow the employees in one list, without removing duplicates: a name found in
    // both tables appears twice.
    if (withMechanics)
        for (const Row& r : s_.conn().select(QStringLiteral("SELECT ryxm FROM kv_zd_wxry ORDER BY id")))
            out << r.text(QStringLiteral("ryxm"));
    return out;
}

namespace {

// A stored amount as a number: an empty text is 0; anything else that is not a number stops the
// proposal with a message naming the value.
Money number(const QString& text, const QString& what, const QString& field = {}) {
    if (text.trimmed().isEmpty()) return Money();
    const std::optional<Money> m = Money::parse(text);
    // paidWage passes a field name, so its error points to the amount to correct; proposeWage
    // reads stored values and leaves the field empty.
    if (!m) throw Error(QStringLiteral("%1“%2”不是有效的数字，无法计算工资！").arg(what, text), field);
    return *m;
}

}  // namespace

// Pay is base plus allowance plus the commissions of the last month: 3000, 200 and two commissions
// of 50.5 and 30 give a commission of 80.5 and a pay of 3280.5.
WageProposal FinanceRegisterRules::proposeWage(const QString& name) const {
    WageProposal p;
    Database& db = s_.conn();
    // If several users share the name, the one with the lowest id is used.
    const auto user = db.selectOne(QStringLiteral("SELECT dlxm, kv_gz, kv_jt FROM vm64_users WHERE dlxm = :n ORDER BY id LIMIT 1"),
                                   {{QStringLiteral("n"), name}});
    // An unknown name is not an error; the proposal comes back without found being set.
    if (!user) return p;
    p.found = true;
    // Both amounts are passed on as stored, so an empty one stays empty in the proposal although
    // it counts as 0 in the sum.
    p.gzje = user->text(QStringLiteral("kv_gz"));
    p.jt = user->text(QStringLiteral("kv_jt"));
    const Money base = number(p.gzje, QStringLiteral("用户【%1】的基本工资").arg(name)) +
                       number(p.jt, QStringLiteral("用户【%1】的津贴").arg(name));
    const QDate today = s_.clock().today();
    Money commission;
    // Both ends of the period are included, and addMonths falls back to the last day of a shorter
    // month. The bounds are compared as text, so fmt::date must give the same zero-padded
    // year-month-day form as the first ten characters of vm_kdrq.
    for (const Row& r : db.select(QStringLiteral("SELECT vm_dh, tcgz FROM kv_wxgl_wxd_wxxm "
                                                 "WHERE kd = '1' AND vm_dh LIKE '%WX%' AND zxr = :n "
                                                 "AND substr(vm_kdrq, 1, 10) >= :from AND substr(vm_kdrq, 1, 10) <= :to"),
                                  {{QStringLiteral("n"), name},
                                   {QStringLiteral("from"), fmt::date(today.addMonths(-1))},
                                   {QStringLiteral("to"), fmt::date(today)}}))
        commission += number(r.text(QStringLiteral("tcgz")),
                             QStringLiteral("维修单【%1】的提成工资").arg(r.text(QStringLiteral("vm_dh"))));
    p.tcgz = commission.text();
    p.sfje = (base + commission).text();
    return p;
}

// Uses the same sum as proposeWage, with blanks counting as 0: "3000", "" and "80.5" make 3080.5.
// save does not recalculate sfje but stores what the record holds, so the caller has to put this
// result there.
QString FinanceRegisterRules::paidWage(const QString& gzje, const QString& jt, const QString& tcgz) {
    return (number(gzje, QStringLiteral("基本工资"), QStringLiteral("gzje")) + number(jt, QStringLiteral("津贴"), QStringLiteral("jt")) +
            number(tcgz, QStringLiteral("提成工资"), QStringLiteral("tcgz")))
        .text();
}

}  // namespace kv
