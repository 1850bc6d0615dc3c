/*
 * Lists, filters, loads, saves and deletes the vehicles of kv_khgl_clda, each stored together with
 * its owner's data. ShortCodes carry a leading "@@" in the table; load strips it and save puts it
 * back, so callers handle the bare text. A save checks the record, writes the action log, then
 * repeats the plate check inside a transaction that also covers the owner's copies in the customer
 * and supplier files. To protect against changes made at another station, the caller keeps the
 * record that load returned and hands it to save as asRead.
 */
#include "masterdata/vehiclefile.h"

#include "db/rowcheck.h"
#include "masterdata/dictionaries.h"
#include "masterdata/partnerfile.h"
#include "shell/actionlog.h"
#include "shell/session.h"

namespace kv {

const QString VehicleFileRules::kCaption = QStringLiteral("车辆档案");
const QStringList VehicleFileRules::kColours{QStringLiteral("黑色"), QStringLiteral("银色"), QStringLiteral("白色"),
                                             QStringLiteral("蓝色"), QStringLiteral("红色"), QStringLiteral("黄色"),
                                             QStringLiteral("咖啡色"), QStringLiteral("绿色"), QStringLiteral("紫色")};

namespace {

// An empty box is stored as a bare "@@", which boxOf turns back into "".
QString codeOf(const QString& box) { return QStringLiteral("@@") + box; }
// Removes each "@", not just the leading pair: "@@AB1" gives "AB1", and an "@" typed inside a code
// is gone after the next load.
QString boxOf(const QString& stored) { return QString(stored).remove(QLatin1Char('@')); }
QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

// Table and column become part of the SQL text, so pass fixed names here; the value is bound. The
// row exceptId is left out, which lets a vehicle keep its own plate when it is changed; 0 stands
// for a record that has no row yet.
bool exists(Database& db, const QString& table, const QString& column, const QString& value, qint64 exceptId) {
    return db.selectOne(QStringLiteral("SELECT id FROM %1 WHERE %2 = :v AND id <> :id LIMIT 1").arg(table, column),
                        {{QStringLiteral("v"), value}, {QStringLiteral("id"), exceptId}})
        .has_value();
}

}  // namespace

std::unique_ptr<ListQuery> VehicleFileRules::listQuery(bool newestFirst) const {
    using A = ListColumn::Align;
    QList<ListColumn> cols{
        {QStringLiteral("cphm"), QStringLiteral("车牌号码"), 85},
        {QStringLiteral("khmc"), QStringLiteral("客户名称"), 120},
        {QStringLiteral("khdm"), QStringLiteral("保单号"), 85},
        {QStringLiteral("lxr"), QStringLiteral("联系人"), 60},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 95},
        {QStringLiteral("gsdz"), QStringLiteral("公司地址"), 130},
        {QStringLiteral("sj"), QStringLiteral("司机"), 55},
        {QStringLiteral("bxfrq"), QStringLiteral("保险费日期"), 85, A::Center},
        {QStringLiteral("khlb"), QStringLiteral("客户类别"), 75},
        {QStringLiteral("tzwl"), QStringLiteral("停止往来"), 60, A::Center},
        {QStringLiteral("bz"), QStringLiteral("备注"), 90},
    };
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM kv_khgl_clda"), cols,
                                       newestFirst ? QStringLiteral("id DESC") : QStringLiteral("id ASC"));
}

Filter VehicleFileRules::filter(const VehicleFilter& in) {
    Filter f;
    // A plate can be searched by its text, its ShortCode or its WubiCode, hence the three columns.
    // The contact further down has no WubiCode column in this table and passes two.
    f.name(in.exact, in.cphm.trimmed(), QStringLiteral("cphm"), QStringLiteral("cphm_ty"), QStringLiteral("wbdm_cp"));
    f.field(in.exact, QStringLiteral("khdm"), in.khdm.trimmed());
    // The owner's WubiCode counts only in the fuzzy search.
    f.name(in.exact, in.khmc.trimmed(), QStringLiteral("khmc"), QStringLiteral("khmc_ty"),
           in.exact ? QString() : QStringLiteral("wbdm"));
    // The class is compared as a whole even when the search is fuzzy, and a blank one adds no
    // condition.
    if (!in.khlb.trimmed().isEmpty()) f.equals(QStringLiteral("khlb"), in.khlb.trimmed());
    f.name(in.exact, in.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(in.exact, QStringLiteral("lxdh"), in.lxdh.trimmed());
    const bool from = in.insuredFrom.isValid(), to = in.insuredTo.isValid();
    if (from && to) {
        f.dateFrom(QStringLiteral("bxfrq"), in.insuredFrom);
        f.dateTo(QStringLiteral("bxfrq"), in.insuredTo);
    } else if (from || to) {
        // Either box alone means that single day: just insuredTo = 2024-05-01 gives bxfrq =
        // '2024-05-01', not everything up to it. The ISO text is needed because bxfrq holds
        // "yyyy-MM-dd" text.
        f.raw(QStringLiteral("bxfrq = :bxfrq_day"), {{QStringLiteral("bxfrq_day"), (from ? in.insuredFrom : in.insuredTo).toString(Qt::ISODate)}});
    }
    return f;
}

QStringList VehicleFileRules::classes() const { return partnerClasses(s_.conn(), QStringLiteral("客户")); }
QStringList VehicleFileRules::vehicleTypes() const { return dictionaryValues(s_.conn(), QStringLiteral("vm64_zd_cllx"), QStringLiteral("cllx")); }

// Gives nullopt when the row is gone. save also calls this to reread the row, so a column left out
// here is neither shown nor compared for changes.
std::optional<VehicleRecord> VehicleFileRules::load(qint64 id) const {
    const auto row = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_khgl_clda WHERE id = :id"), {{QStringLiteral("id"), id}});
    if (!row) return std::nullopt;
    const Row& r = *row;
    auto t = [&](const char* c) { return r.text(QLatin1String(c)); };
    VehicleRecord v;
    v.id = r.id();
    v.cphm = t("cphm");
    v.cphm_ty = boxOf(t("cphm_ty"));
    v.khmc = t("khmc");
    v.khmc_ty = boxOf(t("khmc_ty"));
    v.khdm = t("khdm");
    v.khlb = t("khlb");
    v.lxr = t("lxr");
    v.lxr_ty = boxOf(t("lxr_ty"));
    v.lxdh = t("lxdh");
    v.sj = t("sj");
    v.cx = t("cx");
    v.yc = t("yc");
    v.fdjh = t("fdjh");
    v.bsxh = t("bsxh");
    v.dpwin = t("dpwin");
    v.ccrq = t("ccrq");
    v.zjhm = t("zjhm");
    v.nsrq = t("nsrq");
    v.jfrq = t("jfrq");
    v.bxfrq = t("bxfrq");
    v.gsdz = t("gsdz");
    v.yb = t("yb");
    v.sh = t("sh");
    v.khyh = t("khyh");
    v.khzh = t("khzh");
    v.bz = t("bz");
    // Any stored text other than "是", an empty one included, reads as false; the next save then
    // writes "否" in its place.
    v.tzwl = t("tzwl") == QStringLiteral("是");
    v.khbs = t("khbs") == QStringLiteral("是");
    v.gysbs = t("gysbs") == QStringLiteral("是");
    return v;
}

// The required boxes are tested in order and the first empty one is reported, with its field name
// as the second part of the error. Refusals come back as a Result, so callers need to test it
// before using the id.
Result<qint64> VehicleFileRules::save(const VehicleRecord& r, const std::optional<VehicleRecord>& asRead) {
    Database& db = s_.conn();
    if (r.cphm.isEmpty()) return Error(QStringLiteral("【车牌号码】不能为空！"), QStringLiteral("cphm"));
    if (r.cphm_ty.isEmpty()) return Error(QStringLiteral("【车牌号码助记码】不能为空！"), QStringLiteral("cphm_ty"));
    if (r.khmc.isEmpty()) return Error(QStringLiteral("【客户名称】不能为空！"), QStringLiteral("khmc"));
    if (r.khmc_ty.isEmpty()) return Error(QStringLiteral("【客户名称助记码】不能为空！"), QStringLiteral("khmc_ty"));
    // Built once because the checks before and inside the transaction give the same answer.
    const Error duplicate(QStringLiteral("该车牌号码已存在,请重新输入！"), QStringLiteral("cphm"));
    const QString plate = QStringLiteral("cphm");
    try {
        // This early check keeps a plate that is already taken from leaving a log row. The log is
        // written before the transaction opens, so a refusal or rollback further down does not
        // take it back.
        if (exists(db, QStringLiteral("kv_khgl_clda"), plate, r.cphm, r.id)) return duplicate;
        writeLog(s_, kCaption + (r.id != 0 ? QStringLiteral("(修改)") : QStringLiteral("(新增)")));

        Transaction tx(db);
        // Another station may have stored the plate since the first check, so it is asked again
        // inside the transaction. Each return from here to the commit leaves the transaction
        // uncommitted.
        if (exists(db, QStringLiteral("kv_khgl_clda"), plate, r.cphm, r.id)) return duplicate;
        // The row is reread through load so that both sides have the same form, ShortCodes without
        // "@@" and flags as bool. Comparing raw columns with asRead would report changes where
        // there are none.
        if (const Status same = unchangedSinceRead(asRead, r.id, [&](qint64 id) { return load(id); }, changedMeanwhile(QStringLiteral("车辆"))); !same)
            return same.error();
        if (r.id == 0) {
            // The owner's copies, for a new vehicle only.
            const Params owner{
                {QStringLiteral("khmc"), r.khmc},        {QStringLiteral("khmc_ty"), codeOf(r.khmc_ty)},
                {QStringLiteral("khdm"), r.khdm},        {QStringLiteral("lxr"), r.lxr},
                {QStringLiteral("lxr_ty"), codeOf(r.lxr_ty)}, {QStringLiteral("lxdh"), r.lxdh},
                {QStringLiteral("gsdz"), r.gsdz},        {QStringLiteral("sh"), r.sh},
                {QStringLiteral("khyh"), r.khyh},        {QStringLiteral("khzh"), r.khzh},
                {QStringLiteral("bz"), r.bz},
            };
            const QString name = QStringLiteral("khmc");
            // The owner is matched by exact name, and 0 excludes no row. A customer already on
            // file keeps its data; nothing is merged into it.
            if (r.khbs && !exists(db, QStringLiteral("kv_khgl_khda"), name, r.khmc, 0)) {
                // The class goes to the customer file alone, as classes() offers customer classes,
                // which mean nothing for a supplier.
                Params customer = owner;
                customer.insert(QStringLiteral("khlb"), r.khlb);
                db.insertRow(QStringLiteral("kv_khgl_khda"), customer);
            }
            if (r.gysbs && !exists(db, QStringLiteral("kv_khgl_gysda"), name, r.khmc, 0))
                db.insertRow(QStringLiteral("kv_khgl_gysda"), owner);
        }
        // Both WubiCodes are computed again on each save, so they follow a changed plate or owner
        // name. The ShortCodes are taken from the record as they are, so a new name does not alter
        // them.
        const WubiTable& wubi = s_.wubi();
        const Params values{
            {QStringLiteral("cphm"), r.cphm},
            {QStringLiteral("cphm_ty"), codeOf(r.cphm_ty)},
            {QStringLiteral("wbdm_cp"), wubi.code(r.cphm)},
            {QStringLiteral("khmc"), r.khmc},
            {QStringLiteral("khmc_ty"), codeOf(r.khmc_ty)},
            {QStringLiteral("wbdm"), wubi.code(r.khmc)},
            {QStringLiteral("khdm"), r.khdm},
            {QStringLiteral("khlb"), r.khlb},
            {QStringLiteral("lxr"), r.lxr},
            {QStringLiteral("lxr_ty"), codeOf(r.lxr_ty)},
            {QStringLiteral("lxdh"), r.lxdh},
            {QStringLiteral("sj"), r.sj},
            {QStringLiteral("cx"), r.cx},
            {QStringLiteral("yb"), r.yb},
            {QStringLiteral("yc"), r.yc},
            {QStringLiteral("fdjh"), r.fdjh},
            {QStringLiteral("bsxh"), r.bsxh},
            {QStringLiteral("dpwin"), r.dpwin},
            {QStringLiteral("ccrq"), r.ccrq},
            {QStringLiteral("zjhm"), r.zjhm},
            {QStringLiteral("nsrq"), r.nsrq},
            {QStringLiteral("jfrq"), r.jfrq},
            {QStringLiteral("bxfrq"), r.bxfrq},
            {QStringLiteral("gsdz"), r.gsdz},
            {QStringLiteral("sh"), r.sh},
            {QStringLiteral("khyh"), r.khyh},
            {QStringLiteral("khzh"), r.khzh},
            {QStringLiteral("bz"), r.bz},
            {QStringLiteral("tzwl"), yesNo(r.tzwl)},
            {QStringLiteral("khbs"), yesNo(r.khbs)},
            {QStringLiteral("gysbs"), yesNo(r.gysbs)},
        };
        qint64 id = r.id;
        if (id == 0) {
            id = db.insertRow(QStringLiteral("kv_khgl_clda"), values);
        } else if (db.updateRow(QStringLiteral("kv_khgl_clda"), id, values) == 0) {
            // No updated row is taken to mean that the vehicle was deleted meanwhile. It is not
            // inserted again.
            return Error(QStringLiteral("该车辆已不存在（可能已被其他用户删除），修改没有保存！"));
        }
        // The vehicle and the owner's copies become permanent together here; an exception before
        // this point keeps none of them.
        tx.commit();
        return id;
    } catch (const DbError&) {
        // The database's own message is replaced by a general one. Exceptions of other types are
        // not caught here and reach the caller.
        return Error(PartnerFileRules::kSaveFailed);
    }
}

// The delete comes first, so one that throws leaves no log row. The number of deleted rows is not
// looked at: an id that no longer exists also counts as done and is logged. Copies made in the
// customer and supplier files stay.
Status VehicleFileRules::remove(qint64 id) {
    return capture([&] {
        s_.conn().exec(QStringLiteral("DELETE FROM kv_khgl_clda WHERE id = :id"), {{QStringLiteral("id"), id}});
        writeLog(s_, kCaption + QStringLiteral("(删除)"));
    });
}

}  // namespace kv
