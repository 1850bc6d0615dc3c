/*
 * Reads and writes the customer and supplier tables through one set of rules, with a constant
 * variant supplying the table names, labels and rights. Rows become records through recordOf,
 * which strips the "@@" of the code columns, and save puts it back. A save checks the name, logs,
 * checks again inside a transaction, writes the row and may add a copy to the other table.
 * Failures of save and remove come back as results.
 */
#include "masterdata/partnerfile.h"

#include "db/rowcheck.h"
#include "masterdata/dictionaries.h"
#include "shell/actionlog.h"
#include "shell/session.h"

namespace kv {

namespace {

// The values are positional and must follow the field order of PartnerVariant; a field inserted in
// the middle there shifts them in both constants. The false means that a copy made from here goes
// to the supplier table without credit columns.
const PartnerVariant kCustomer{
    PartnerKind::Customer,
    QStringLiteral("kv_khgl_khda"),
    QStringLiteral("kv_khgl_gysda"),
    false,
    QStringLiteral("客户"),
    QStringLiteral("客户"),
    QStringLiteral("客户档案"),
    QStringLiteral("TForm_khgl_khda"),
    QStringLiteral("TForm_khgl_khda_lrxg"),
    QStringLiteral("DBGridEh_kh"),
    QStringLiteral("也是供应商"),
    QStringLiteral("qx298"), QStringLiteral("qx299"), QStringLiteral("qx300"), QStringLiteral("qx301"), QStringLiteral("qx302"),
};

// The supplier file has rights of its own (qx303 to qx307), the codes the rights editor offers for it.
const PartnerVariant kSupplier{
    PartnerKind::Supplier,
    QStringLiteral("kv_khgl_gysda"),
    QStringLiteral("kv_khgl_khda"),
    true,
    QStringLiteral("供应商"),
    QStringLiteral("供应商"),
    QStringLiteral("供应商档案"),
    QStringLiteral("TForm_khgl_gysda"),
    QStringLiteral("TForm_khgl_gysda_lrxg"),
    QStringLiteral("DBGridEh_gys"),
    QStringLiteral("也是客户"),
    QStringLiteral("qx303"), QStringLiteral("qx304"), QStringLiteral("qx305"), QStringLiteral("qx306"), QStringLiteral("qx307"),
};

// An empty box is stored as the bare "@@", which boxOf turns back into an empty text.
QString codeOf(const QString& box) { return QStringLiteral("@@") + box; }
// Removes each "@" in the text, not only the leading pair, so an "@" typed inside a code does not
// survive a reload: "@@a@b" is shown as "ab".
QString boxOf(const QString& stored) { return QString(stored).remove(QLatin1Char('@')); }
QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

PartnerRecord recordOf(const Row& r) {
    PartnerRecord p;
    p.id = r.id();
    p.khmc = r.text(QStringLiteral("khmc"));
    p.khmc_ty = boxOf(r.text(QStringLiteral("khmc_ty")));
    p.khdm = r.text(QStringLiteral("khdm"));
    p.khlb = r.text(QStringLiteral("khlb"));
    p.lxr = r.text(QStringLiteral("lxr"));
    p.lxr_ty = boxOf(r.text(QStringLiteral("lxr_ty")));
    p.lxdh = r.text(QStringLiteral("lxdh"));
    p.cz = r.text(QStringLiteral("cz"));
    p.yb = r.text(QStringLiteral("yb"));
    p.email = r.text(QStringLiteral("email"));
    p.wz = r.text(QStringLiteral("wz"));
    p.gsdz = r.text(QStringLiteral("gsdz"));
    p.sh = r.text(QStringLiteral("sh"));
    p.khyh = r.text(QStringLiteral("khyh"));
    p.khzh = r.text(QStringLiteral("khzh"));
    p.bz = r.text(QStringLiteral("bz"));
    // Only the exact text "是" ticks a flag; whatever else the column holds reads as unticked.
    p.tzwl = r.text(QStringLiteral("tzwl")) == QStringLiteral("是");
    p.gysbs = r.text(QStringLiteral("gysbs")) == QStringLiteral("是");
    return p;
}

}  // namespace

const QString PartnerFileRules::kSaveFailed = QStringLiteral("添加数据产生错误，请重新录入！");

// Returns a reference to a constant that lives as long as the program, so the rules object can
// keep it in v_ without owning it.
const PartnerVariant& partnerVariant(PartnerKind kind) { return kind == PartnerKind::Customer ? kCustomer : kSupplier; }

PartnerFileRules::PartnerFileRules(Session& session, PartnerKind kind) : s_(session), v_(partnerVariant(kind)) {}

std::unique_ptr<ListQuery> PartnerFileRules::listQuery(bool newestFirst) const {
    using A = ListColumn::Align;
    QList<ListColumn> cols{
        {QStringLiteral("khdm"), v_.codeLabel(), 90},
        {QStringLiteral("khmc"), v_.nameLabel(), 160},
        {QStringLiteral("lxr"), QStringLiteral("联系人"), 70},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 110},
        {QStringLiteral("gsdz"), QStringLiteral("公司地址"), 170},
        {QStringLiteral("khlb"), v_.classLabel(), 80},
        {QStringLiteral("tzwl"), QStringLiteral("停止往来"), 60, A::Center},
        {QStringLiteral("bz"), QStringLiteral("备注"), 120},
    };
    // The order goes by id, so an edited row keeps its place in the list.
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM ") + v_.table, cols,
                                       newestFirst ? QStringLiteral("id DESC") : QStringLiteral("id ASC"));
}

// Static because both tables use the same column names, so one filter fits either file.
Filter PartnerFileRules::filter(const PartnerFilter& in) {
    Filter f;
    f.field(in.exact, QStringLiteral("khdm"), in.khdm.trimmed());
    f.name(in.exact, in.khmc.trimmed(), QStringLiteral("khmc"), QStringLiteral("khmc_ty"), QStringLiteral("wbdm"));
    if (!in.khlb.trimmed().isEmpty()) f.equals(QStringLiteral("khlb"), in.khlb.trimmed());  // a class is always exact
    // Contact persons are searched by name and ShortCode only; no WubiCode column is passed,
    // unlike for the partner name above.
    f.name(in.exact, in.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(in.exact, QStringLiteral("lxdh"), in.lxdh.trimmed());
    return f;
}

QStringList PartnerFileRules::classes() const { return partnerClasses(s_.conn(), v_.classKind); }

std::optional<PartnerRecord> PartnerFileRules::load(qint64 id) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(v_.table), {{QStringLiteral("id"), id}});
    if (!r) return std::nullopt;
    return recordOf(*r);
}

// Should several rows carry the name, the one with the smallest id is taken, so repeated calls
// agree on the partner.
std::optional<PartnerRecord> PartnerFileRules::findByName(const QString& name) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE khmc = :n ORDER BY id LIMIT 1").arg(v_.table),
                                       {{QStringLiteral("n"), name}});
    if (!r) return std::nullopt;
    return recordOf(*r);
}

namespace {

// Tells whether a row other than exceptId has this name. An edit passes its own id, so that
// keeping its name is no duplicate; 0 exempts no stored row.
bool nameTaken(Database& db, const QString& table, const QString& name, qint64 exceptId) {
    return db.selectOne(QStringLiteral("SELECT id FROM %1 WHERE khmc = :n AND id <> :id LIMIT 1").arg(table),
                        {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
        .has_value();
}

}  // namespace

Result<qint64> PartnerFileRules::save(const PartnerRecord& r, const std::optional<PartnerRecord>& asRead) {
    Database& db = s_.conn();
    if (r.khmc.isEmpty()) return Error(QStringLiteral("【%1】不能为空！").arg(v_.nameLabel()), QStringLiteral("khmc"));
    if (r.khmc_ty.isEmpty()) return Error(QStringLiteral("【%1助记码】不能为空！").arg(v_.nameLabel()), QStringLiteral("khmc_ty"));
    const Error duplicate(QStringLiteral("该%1已存在,请重新输入！").arg(v_.nameLabel()), QStringLiteral("khmc"));
    try {
        // Tested before the log is written, so that a name already in use leaves no log row
        // behind.
        if (nameTaken(db, v_.table, r.khmc, r.id)) return duplicate;
        // Written before the transaction opens and so not part of it: an attempt that is refused
        // or fails further down is still logged.
        writeLog(s_, v_.caption + (r.id != 0 ? QStringLiteral("(修改)") : QStringLiteral("(新增)")));

        Transaction tx(db);
        if (nameTaken(db, v_.table, r.khmc, r.id)) return duplicate;  // another station was quicker
        // The row is read again through load, so the comparison is between two records in dialog
        // form, with codes stripped of "@". It has to come before the update, which would
        // otherwise replace the very values to be compared.
        if (const Status same = unchangedSinceRead(asRead, r.id, [&](qint64 id) { return load(id); }, changedMeanwhile(v_.noun)); !same)
            return same.error();
        // The WubiCode is not part of the record; it is worked out from the name at each save, so
        // a renamed partner gets a matching code.
        const Params values{
            {QStringLiteral("khmc"), r.khmc},
            {QStringLiteral("khmc_ty"), codeOf(r.khmc_ty)},
            {QStringLiteral("wbdm"), s_.wubi().code(r.khmc)},
            {QStringLiteral("khdm"), r.khdm},
            {QStringLiteral("khlb"), r.khlb},
            {QStringLiteral("lxr"), r.lxr},
            {QStringLiteral("lxr_ty"), codeOf(r.lxr_ty)},
            {QStringLiteral("lxdh"), r.lxdh},
            {QStringLiteral("cz"), r.cz},
            {QStringLiteral("yb"), r.yb},
            {QStringLiteral("email"), r.email},
            {QStringLiteral("wz"), r.wz},
            {QStringLiteral("gsdz"), r.gsdz},
            {QStringLiteral("sh"), r.sh},
            {QStringLiteral("khyh"), r.khyh},
            {QStringLiteral("khzh"), r.khzh},
            {QStringLiteral("bz"), r.bz},
            {QStringLiteral("tzwl"), yesNo(r.tzwl)},
            {QStringLiteral("gysbs"), yesNo(r.gysbs)},
        };
        qint64 id = r.id;
        if (id == 0) {
            id = db.insertRow(v_.table, values);
        } else if (db.updateRow(v_.table, id, values) == 0) {
            // No row updated means the id is gone. Returning here skips the commit and the copy
            // into the other file.
            return Error(QStringLiteral("该%1已不存在（可能已被其他用户删除），修改没有保存！").arg(v_.noun));
        }
        // The 0 is deliberate: r.id belongs to this file's table and would exempt an unrelated row
        // in the other one. A partner already there under this name is left as it is, so later
        // edits here do not reach it, and clearing the tick does not delete it.
        if (r.gysbs && !nameTaken(db, v_.copyTable, r.khmc, 0)) {
            // The class is left out, as each file offers classes of its own kind, and so are the
            // two flags.
            Params copy{
                {QStringLiteral("khmc"), r.khmc},        {QStringLiteral("khmc_ty"), codeOf(r.khmc_ty)},
                {QStringLiteral("khdm"), r.khdm},        {QStringLiteral("lxr"), r.lxr},
                {QStringLiteral("lxr_ty"), codeOf(r.lxr_ty)}, {QStringLiteral("lxdh"), r.lxdh},
                {QStringLiteral("cz"), r.cz},            {QStringLiteral("yb"), r.yb},
                {QStringLiteral("email"), r.email},      {QStringLiteral("wz"), r.wz},
                {QStringLiteral("gsdz"), r.gsdz},        {QStringLiteral("sh"), r.sh},
                {QStringLiteral("khyh"), r.khyh},        {QStringLiteral("khzh"), r.khzh},
                {QStringLiteral("bz"), r.bz},
            };
            if (v_.copyWithCredit) {
                // The credit limit is kept twice, as entered and with two decimals, so both
                // columns are filled together.
                copy.insert(QStringLiteral("xyed"), QStringLiteral("0"));
                copy.insert(QStringLiteral("xyed_px"), QStringLiteral("0.00"));
            }
            db.insertRow(v_.copyTable, copy);
        }
        // The row and its copy become permanent together; each return above leaves before this
        // point.
        tx.commit();
        return id;
    } catch (const DbError&) {
        return Error(kSaveFailed);
    }
}

// The log row follows the deletion, so a DELETE that fails is not logged, while an id that matches
// no row still is. A copy in the other file stays.
Status PartnerFileRules::remove(qint64 id) {
    return capture([&] {
        s_.conn().exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(v_.table), {{QStringLiteral("id"), id}});
        writeLog(s_, v_.caption + QStringLiteral("(删除)"));
    });
}

}  // namespace kv
