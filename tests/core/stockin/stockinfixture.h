#pragma once

// Small builders for the stock-in tests: a bill with lines, stock rows, settings.
#include "support/fixture.h"

#include "shell/numbering.h"
#include "stock/stockposting.h"
#include "stockin/stockinbill.h"

#include <QString>

namespace kv::test {

inline stockin::PartRecord part(const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj,
                                const QString& lsjg = QStringLiteral("18"), const QString& kw = QString()) {
    stockin::PartRecord r;
    r.ljdh = ljdh;
    r.ljmc = ljmc;
    r.kcfl = QStringLiteral("发动机配件");
    r.cx = QStringLiteral("轿车");
    r.dw = QStringLiteral("个");
    r.cd = QStringLiteral("国产");
    r.pmzjf = QStringLiteral("博世");
    r.kcsl = kcsl;
    r.ckjj = ckjj;
    r.lsjg = lsjg;
    r.pfjg = QStringLiteral("16");
    r.tbjg = QStringLiteral("14");
    r.kw = kw;
    r.ljjm = pinyinInitials(ljmc);
    r.wbdm = QStringLiteral("WB");
    return r;
}

// Sets parameters of the newest settings row and reloads the session's cache.
inline void setParameters(SessionFixture& f, const Params& values) {
    const qint64 id = f.db().scalar(QStringLiteral("SELECT max(id) FROM vm64_xtsz_xtcs")).toLongLong();
    f.db().updateRow(QStringLiteral("vm64_xtsz_xtcs"), id, values);
    f.session().reloadSettings();
}

// A stock row as other screens leave it.
inline qint64 stockRow(Database& db, const Params& values) { return db.insertRow(QStringLiteral("vm64_xsgl_xsd"), values); }

// A bill on account unless another payment method is given (none is posted without one).
inline stockin::BillHeader header(const QString& supplier = QStringLiteral("汽配城"), const QString& fkfs = QStringLiteral("挂帐"),
                                  const QString& fplx = QString()) {
    stockin::BillHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = supplier;
    h.wldw_code = QStringLiteral("G001");
    h.lxr = QStringLiteral("王经理");
    h.lxdh = QStringLiteral("13800000000");
    h.vm_ywy = QStringLiteral("张三");
    h.fkfs = fkfs;
    h.fplx = fplx;
    h.fph = QStringLiteral("FP-1");
    return h;
}

}  // namespace kv::test
