/*
 * Builds a stocked shop on a test session and gives the sales tests short ways to act on it and
 * look at the result. Actions on bills go through the program's own rules: newBill reserves a
 * number, sell adds lines to it, and a header from salesHeader is what save or settle then takes.
 * The checks read the tables by SQL as stored text, so 20 and 20.00 count as different. The
 * helpers of a shop share its one session and database.
 */
#pragma once

// A shop with stock rows to sell from: A100 机油滤清器 5 in stock at cost 12.50, retail 18;
// B200 刹车片 10 at cost 150, retail 220; C300 火花塞 4 at cost 6, retail 10.
#include "support/fixture.h"

#include "sales/salesbill.h"
#include "shell/numbering.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QString>

namespace kv::test {

struct SalesShop {
    SessionFixture f;
    // Row ids as insertRow returned them; sell and kcsl take these, not part codes.
    qint64 a100 = 0, b200 = 0, c300 = 0;

    SalesShop() {
        a100 = stock(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("5"), QStringLiteral("12.50"), QStringLiteral("18"));
        b200 = stock(QStringLiteral("B200"), QStringLiteral("刹车片"), QStringLiteral("10"), QStringLiteral("150"), QStringLiteral("220"));
        c300 = stock(QStringLiteral("C300"), QStringLiteral("火花塞"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("10"));
    }

    Database& db() { return f.db(); }
    // Made anew for each call over the same session, so a changed current user applies to the next
    // call.
    sales::SalesBillRules rules() { return sales::SalesBillRules(f.session()); }

    // The "0.00" twin of a price (of an empty one "0.00"); a text that is no number (a case of its
    // own) as it stands.
    static QString twin(const QString& price) {
        const auto m = Money::parse(price);
        // The order of the checks matters: 18 becomes 18.00, a blank text 0.00, and a text such as
        // 面议 comes back unchanged.
        return m ? m->fixed(2) : price.trimmed().isEmpty() ? QStringLiteral("0.00") : price;
    }

    // Writes the row directly, without the stock-in rules, so a test can store quantities such as
    // 00 or -1. Returns the new row's id.
    qint64 stock(const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj, const QString& lsjg,
                 const QString& kw = QStringLiteral("A-01")) {
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                              {{QStringLiteral("ljdh"), ljdh},
                               {QStringLiteral("ljdh_ty"), QStringLiteral("@@") + ljdh},
                               {QStringLiteral("ljmc"), ljmc},
                               {QStringLiteral("ljmc_ty"), shortCode(ljmc)},
                               {QStringLiteral("wbdm"), QStringLiteral("@@WB")},
                               {QStringLiteral("kcfl"), QStringLiteral("发动机配件")},
                               {QStringLiteral("cx"), QStringLiteral("轿车")},
                               {QStringLiteral("cd"), QStringLiteral("国产")},
                               {QStringLiteral("dw"), QStringLiteral("个")},
                               {QStringLiteral("kw"), kw},
                               {QStringLiteral("kcsl"), kcsl},
                               {QStringLiteral("ckjj"), ckjj},
                               {QStringLiteral("ckjj_px"), twin(ckjj)},
                               {QStringLiteral("lsjg"), lsjg},
                               {QStringLiteral("lsjg_px"), twin(lsjg)},
                               {QStringLiteral("pfjg"), QStringLiteral("16")},
                               {QStringLiteral("tbjg"), QStringLiteral("14")},
                               {QStringLiteral("sfrk"), QStringLiteral("1")}});
    }

    // A new bill of the kind with its placeholder, as the main menu makes it.
    QString newBill(DocKind kind = DocKind::XS) { return reserveDocNumber(f.session(), kind); }

    // Reads the stock row, then adds a line, which takes the quantity from stock. stockId must
    // name an existing row. The price defaults to 10 whatever the retail price is, and an empty
    // billed price means the same as price.
    qint64 sell(const QString& number, qint64 stockId, const QString& qty, const QString& price = QStringLiteral("10"),
                const QString& billed = {}) {
        const auto d = rules().stockRow(stockId);
        return rules().addLine(number, stockId, {d->ljdh, d->ljmc, qty, price, billed.isEmpty() ? price : billed});
    }

    QString kcsl(qint64 stockId) {
        return db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stockId}});
    }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    // column goes into the statement as it stands, so an expression joining several columns works
    // too; the number is bound.
    QString header(const QString& number, const QString& column) {
        return text(QStringLiteral("SELECT %1 FROM vm64_xsgl_khzl WHERE vm_dh = :dh").arg(column), {{QStringLiteral(":dh"), number}});
    }
    QString line(qint64 id, const QString& column) {
        return text(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd_kd WHERE id = :id").arg(column), {{QStringLiteral(":id"), id}});
    }
};

// A header as the window holds it after the clerk filled it.
inline sales::SalesHeader salesHeader(const QString& customer = QStringLiteral("张记修理厂"), const QString& fkfs = QStringLiteral("现金"),
                                      const QString& fplx = QString()) {
    // Freight, discount and received stay at their defaults; a test of a paid bill sets received
    // itself, since nothing here derives it from the payment method.
    sales::SalesHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = customer;
    h.lxr = QStringLiteral("张师傅");
    h.lxdh = QStringLiteral("13900000000");
    h.khdh = QStringLiteral("K001");
    h.vm_ywy = QStringLiteral("李四");
    h.fkfs = fkfs;
    h.fplx = fplx;
    h.fph = QStringLiteral("FP-9");
    h.zy = QStringLiteral("门市");
    return h;
}

}  // namespace kv::test
