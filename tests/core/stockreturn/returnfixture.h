#pragma once

// A shop with a posted stock-in bill to return against: bill RK...-0001 from 宏达汽配 on account,
// line A100 机油滤清器 10 at 12.50 and line B200 刹车片 4 at 150, posted by the stock posting.
#include "../stockin/stockinfixture.h"

#include "stockin/returnposting.h"
#include "stockin/stockinreturn.h"

#include <functional>

namespace kv::test {

struct ReturnShop {
    SessionFixture f;
    QString bill;
    qint64 lineA = 0, lineB = 0;

    // `settings` are set before the bill is posted (match flags, cost rule); `before` runs on the
    // database before the posting (stock rows already there).
    explicit ReturnShop(const Params& settings = {}, const std::function<void(Database&)>& before = {}) {
        if (!settings.isEmpty()) setParameters(f, settings);
        if (before) before(f.db());
        bill = postBill({part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("12.5"),
                              QStringLiteral("18"), QStringLiteral("一号库")),
                         part(QStringLiteral("B200"), QStringLiteral("刹车片"), QStringLiteral("4"), QStringLiteral("150"))});
        lineA = lineOf(bill, QStringLiteral("A100"));
        lineB = lineOf(bill, QStringLiteral("B200"));
    }

    Database& db() { return f.db(); }
    stockin::StockInReturnRules rules() { return stockin::StockInReturnRules(f.session()); }

    // A posted stock-in bill on account with these lines.
    QString postBill(const std::vector<stockin::PartRecord>& lines) {
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        stockin::StockInBillRules b(f.session());
        for (const auto& l : lines) b.addLine(n, l);
        stock::StockPosting(f.session()).post(n, header(QStringLiteral("宏达汽配"), QStringLiteral("挂帐")));
        return n;
    }
    qint64 lineOf(const QString& bill, const QString& ljdh) {
        return f.db()
            .scalar(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh AND ljdh = :c"),
                    {{QStringLiteral(":dh"), bill}, {QStringLiteral(":c"), ljdh}})
            .toLongLong();
    }
    QString newReturn() { return rules().newNumber(); }

    QString text(const QString& sql, const Params& p = {}) { return f.db().scalarText(sql, p); }
    int count(const QString& sql, const Params& p = {}) { return f.db().scalar(sql, p).toInt(); }
    // "returned/returnable" of a stock-in line.
    QString moved(qint64 stockInLine) {
        return text(QStringLiteral("SELECT sl_th || '/' || sl_kts FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), stockInLine}});
    }
    // "code:quantity" of every stock row, in id order.
    QString stock() {
        return text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl, ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)"));
    }
};

inline stockin::ReturnHeader returnHeader(const QString& fkfs = QStringLiteral("现金"), Money paid = {},
                                          const QString& fplx = QString(), const QString& supplier = QStringLiteral("宏达汽配")) {
    stockin::ReturnHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = supplier;
    h.lxr = QStringLiteral("王经理");
    h.lxdh = QStringLiteral("13800000000");
    h.khdh = QStringLiteral("G001");
    h.fkfs = fkfs;
    h.fplx = fplx;
    h.zy = QStringLiteral("质量问题");
    h.paid = paid;
    return h;
}

// The message of a failed command ("" when it succeeded).
template <class F>
QString failure(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace kv::test
