/*
 * Builds order lines and headers in memory, writes stock rows and settings to the test database,
 * and reads results back as plain values. The order builders return structs that a test hands to
 * the rules, while stockRow and setParameters write to their tables directly, past any check of
 * the rules. Several fixed texts, such as the supplier code G001 and the invoice number FP-9,
 * return as expected values in the tests, so changing one here changes results there.
 */
#pragma once

// Small builders for the ordering and inventory tests: orders, stock rows, settings.
#include "support/fixture.h"

#include "inventory/orderbill.h"
#include "shell/numbering.h"

#include <QString>
#include <QStringList>

namespace kv::test {

// Takes the first field of each row by position, so the wanted column must come first in the
// SELECT. The list keeps the row order, which makes an ORDER BY part of what a test compares.
inline QStringList column(Database& db, const QString& sql, const Params& p = {}) {
    QStringList out;
    for (const Row& r : db.select(sql, p)) out << r.record().value(0).toString();
    return out;
}

inline QString lastLog(Database& db) {
    return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1"));
}

inline int count(Database& db, const QString& sql, const Params& p = {}) { return db.scalar(sql, p).toInt(); }

// A line as the picked-part dialog writes it.
inline inventory::OrderLineInput picked(const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj,
                                        const QString& glid = QString()) {
    // ljjm, wbdm and bz are not set here; a test of the manual dialog sets them on the returned
    // struct.
    inventory::OrderLineInput in;
    in.ljdh = ljdh;
    in.ljmc = ljmc;
    in.cx = QStringLiteral("轿车");
    in.cd = QStringLiteral("国产");
    in.dw = QStringLiteral("个");
    in.kcfl = QStringLiteral("发动机配件");
    in.pmzjf = QStringLiteral("博世");
    in.kw = QStringLiteral("A-01");
    in.kcsl = kcsl;
    in.ckjj = ckjj;
    in.glid = glid;
    return in;
}

inline inventory::OrderHeader orderHeader(const QString& supplier = QStringLiteral("宁波远通贸易"),
                                          const QString& fplx = QString()) {
    inventory::OrderHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = supplier;
    h.wldw_code = QStringLiteral("G001");
    h.lxr = QStringLiteral("王经理");
    h.lxdh = QStringLiteral("13800000000");
    h.vm_ywy = QStringLiteral("张三");
    h.zy = QStringLiteral("急用");
    h.fkfs = QStringLiteral("现金");
    // Empty unless the caller names an invoice type, and an order issued without one gets no VAT
    // split.
    h.fplx = fplx;
    h.fph = QStringLiteral("FP-9");
    return h;
}

// A stock row as the stock-in posting leaves it.
inline qint64 stockRow(Database& db, const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj,
                       const QString& lsjg = QStringLiteral("18"), const Params& more = {}) {
    Params p{{QStringLiteral("ljdh"), ljdh},   {QStringLiteral("ljmc"), ljmc},     {QStringLiteral("kcsl"), kcsl},
             {QStringLiteral("ckjj"), ckjj},   {QStringLiteral("lsjg"), lsjg},     {QStringLiteral("pfjg"), QStringLiteral("16")},
             {QStringLiteral("tbjg"), QStringLiteral("14")}, {QStringLiteral("sfrk"), QStringLiteral("1")},
             {QStringLiteral("cx"), QStringLiteral("轿车")}, {QStringLiteral("cd"), QStringLiteral("国产")},
             {QStringLiteral("dw"), QStringLiteral("个")},   {QStringLiteral("kw"), QStringLiteral("A-01")},
             {QStringLiteral("vm_rq"), QStringLiteral("2026-12-01")}};
    // These come last because insert replaces the value of an existing key: a caller can override
    // a default above as well as add columns such as ckjj_px, which is not filled here.
    for (auto it = more.cbegin(); it != more.cend(); ++it) p.insert(it.key(), it.value());
    return db.insertRow(QStringLiteral("vm64_xsgl_xsd"), p);
}

// Sets parameters of the newest settings row and reloads the session's cache.
inline void setParameters(SessionFixture& f, const Params& values) {
    const qint64 id = f.db().scalar(QStringLiteral("SELECT max(id) FROM vm64_xtsz_xtcs")).toLongLong();
    f.db().updateRow(QStringLiteral("vm64_xtsz_xtcs"), id, values);
    f.session().reloadSettings();
}

}  // namespace kv::test
