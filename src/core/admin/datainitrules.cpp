/*
 * Deletes business records from the database a session is connected to, one family at a time or
 * every table outside a keep list. clearFamily walks the table and filter pairs that families()
 * supplies, while clearAll asks the database for its tables and skips those in keptTables().
 * Neither clearing method checks a password, so checkGate has to be called before them. Both write
 * their log row before the deletes and commit last.
 */
#include "admin/datainitrules.h"

#include "db/database.h"
#include "masterdata/sharedprices.h"
#include "shell/actionlog.h"
#include "shell/passwords.h"
#include "shell/session.h"

namespace kv {

const QList<DataInitRules::Family>& DataInitRules::families() {
    // Pairs each table of a call with the same filter: all({"vm64_rkgl_danju",
    // "vm64_rkgl_rkd_kd"}, "RK") gives two pairs, both carrying "RK".
    auto all = [](std::initializer_list<const char*> tables, const char* filter = "") {
        QList<QPair<QString, QString>> out;
        for (const char* t : tables) out.append({QString::fromLatin1(t), QString::fromLatin1(filter)});
        return out;
    };
    // Three families share vm64_xsgl_khzl and vm64_xsgl_xsd_kd, and only the filters XS, BJ and DB
    // keep the clearing of one from emptying the others. RK and RDB divide the stock-in tables in
    // the same way.
    static const QList<Family> f = {
        {QStringLiteral("库存"), all({"vm64_xsgl_xsd"})},
        {QStringLiteral("入库单"), all({"vm64_rkgl_danju", "vm64_rkgl_rkd_kd"}, "RK")},
        {QStringLiteral("订货单"), all({"vm64_dhgl_danju", "vm64_dhgl_dhd_kd"})},
        // Transfer-in bills live with the stock-in bills; the old transfer tables go too.
        {QStringLiteral("调拨入库"), all({"vm64_dbrkgl_danju", "vm64_dbrkgl_rkd_kd", "vm64_rkgl_danju", "vm64_rkgl_rkd_kd"}, "RDB")},
        {QStringLiteral("入库退货"), all({"vm64_rkgl_khzl_th", "vm64_rkgl_rkd_kd_th"})},
        {QStringLiteral("销售单"), all({"vm64_xsgl_khzl", "vm64_xsgl_xsd_kd"}, "XS")},
        {QStringLiteral("报价单"), all({"vm64_xsgl_khzl", "vm64_xsgl_xsd_kd"}, "BJ")},
        {QStringLiteral("调拨单"), all({"vm64_xsgl_khzl", "vm64_xsgl_xsd_kd"}, "DB")},
        {QStringLiteral("销售退货"), all({"vm64_xsgl_khzl_th", "vm64_xsgl_xsd_kd_th"})},
        {QStringLiteral("销售急件"), all({"vm64_xsgl_xsd_jj"})},
        {QStringLiteral("应付款"), all({"vm64_cwgl_yfkjl"})},
        {QStringLiteral("应收款"), all({"vm64_cwgl_yskjl"})},
        {QStringLiteral("客户档案"), all({"kv_khgl_khda"})},
        {QStringLiteral("供应商档案"), all({"kv_khgl_gysda"})},
        {QStringLiteral("零件属性库"), all({"vm64_ljzldy"})},
    };
    return f;
}

// clearAll empties a table that is not listed here, so a new configuration table has to be added.
const QStringList& DataInitRules::keptTables() {
    static const QStringList t = {
        QStringLiteral("vm64_users"),   QStringLiteral("vm64_ztgl"),      QStringLiteral("vm64_xtsz_csthree"),
        QStringLiteral("vm64_xtsz_cstwo"), QStringLiteral("vm64_xtsz_xtcs"), QStringLiteral("vm64_zd_fkfs"),
        QStringLiteral("vm64_zd_fplx"), QStringLiteral("vm64_xtxz_qyxx"), QStringLiteral("vm64_xtxz_photo"),
        QStringLiteral("vm64_back_rq"), QStringLiteral("kv_xtgl_code"),   QStringLiteral("vm64_zd_jldw"),
        QStringLiteral("vm64_zd_spcd"), QStringLiteral("kv_rkgl_excel"),  QStringLiteral("vm64_zd_bmxx"),
        QStringLiteral("vm64_zd_cksz"), QStringLiteral("vm64_zd_cllx"),   QStringLiteral("vm64_zd_hwfl"),
        QStringLiteral("kv_jbxx_khlb"), QStringLiteral("kv_zd_wxxm"),     QStringLiteral("kv_zd_qtxm"),
        QStringLiteral("kv_zd_wxry"),   QStringLiteral("kv_zd_wxfl"),     QStringLiteral("kv_zd_tsfl"),
    };
    return t;
}

bool DataInitRules::checkGate(const Session& s, const QString& password) {
    // Refused before the query, so an empty password never gets in, whatever the user rows hold.
    if (password.isEmpty()) return false;
    for (const Row& r : s.conn().select(QStringLiteral("SELECT dlmm FROM vm64_users WHERE kv_yhbs = '1'")))
        if (passwords::verify(r.text(QStringLiteral("dlmm")), password)) return true;
    return false;
}

void DataInitRules::clearFamily(const Session& s, const Family& f) {
    Transaction tx(s.conn());
    writeLog(s, QStringLiteral("数据初始化(清空[") + f.name + QStringLiteral("])"));
    for (const auto& [table, number] : f.deletes) {
        // instr finds the filter anywhere in vm_dh, not just at its start. The number is bound as
        // a parameter; a table name cannot be, hence checkedIdentifier.
        if (number.isEmpty())
            s.conn().exec(QStringLiteral("DELETE FROM %1").arg(checkedIdentifier(table)));
        else
            s.conn().exec(QStringLiteral("DELETE FROM %1 WHERE instr(vm_dh, :n) > 0").arg(checkedIdentifier(table)),
                          {{QStringLiteral("n"), number}});
    }
    tx.commit();
}

QStringList DataInitRules::clearAll(const Session& s) {
    // The shared reference prices hold the rows of every set: only this set's rows go, on the
    // main database, whichever set is being emptied.
    Database& own = s.conn();
    Database& shared = SharedPrices::of(s);
    Transaction tx(own);
    std::optional<Transaction> sharedTx;
    // When this set is itself the shared database, both references name one connection, and tx
    // already covers the price rows.
    if (&shared != &own) sharedTx.emplace(shared);
    writeLog(s, QStringLiteral("数据初始化(整库清空)"));
    QStringList emptied;
    QStringList tables = own.tables();
    tables.sort();
    for (const QString& table : std::as_const(tables)) {
        if (table.isEmpty() || keptTables().contains(table, Qt::CaseInsensitive) ||
            table.compare(SharedPrices::kTable, Qt::CaseInsensitive) == 0)
            continue;
        own.exec(QStringLiteral("DELETE FROM %1").arg(checkedIdentifier(table)));
        emptied << table;
    }
    // The loop skipped the price table because a plain DELETE there would also take the rows of
    // other sets.
    SharedPrices::removeSet(shared, s.login().accountSetDb);
    // The shared commit goes first: if it throws, the set's own deletes have not been committed.
    if (sharedTx) sharedTx->commit();
    tx.commit();
    return emptied;
}

}  // namespace kv
