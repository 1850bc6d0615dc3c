#pragma once

// The sales shop of the sales tests with settled bills to return against, and a return window's
// number with its placeholder header.
#include "../sales/salesfixture.h"

#include "sales/salesreturn.h"
#include "sales/salesreturnposting.h"

namespace kv::test {

struct ReturnShop : SalesShop {
    // Sells the lines on a new bill of `kind` and settles it with the payment method given
    // ("挂帐" leaves the whole bill owed). Returns the bill number.
    QString settledBill(std::initializer_list<std::tuple<qint64, const char*, const char*>> lines,
                        const QString& fkfs = QStringLiteral("现金"), DocKind kind = DocKind::XS) {
        const QString n = newBill(kind);
        for (const auto& [stockId, qty, price] : lines) sell(n, stockId, QString::fromLatin1(qty), QString::fromLatin1(price));
        sales::SalesHeader h = salesHeader(QStringLiteral("张记修理厂"), fkfs);
        h.received = sales::receivedFor(fkfs, rules().lineTotals(n).parts);
        rules().settle(n, h);
        return n;
    }
    sales::SalesReturnRules returns() { return sales::SalesReturnRules(f.session()); }
    QString newReturn() { return returns().newNumber(); }
    qint64 lineOf(const QString& bill, int xh) {
        return db().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh AND xh = :xh"),
                           {{QStringLiteral(":dh"), bill}, {QStringLiteral(":xh"), QString::number(xh)}})
            .toLongLong();
    }
    QString returnLine(qint64 id, const QString& column) {
        return text(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd_kd_th WHERE id = :id").arg(column), {{QStringLiteral(":id"), id}});
    }
    QString returnHeader(const QString& number, const QString& column) {
        return text(QStringLiteral("SELECT %1 FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :th").arg(column), {{QStringLiteral(":th"), number}});
    }
    sales::SalesReturnPostResult post(const QString& number, const sales::SalesReturnHeader& h,
                                      sales::ReturnSettle choice = sales::ReturnSettle::Alone) {
        return sales::SalesReturnPosting(f.session()).post(number, h, choice);
    }
};

inline sales::SalesReturnHeader returnHeader(const QString& bill, const QString& fkfs = QStringLiteral("现金"), kv::Money paid = {},
                                             const QString& customer = QStringLiteral("张记修理厂")) {
    sales::SalesReturnHeader h;
    h.vm_dh = bill;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = customer;
    h.lxr = QStringLiteral("张师傅");
    h.lxdh = QStringLiteral("13900000000");
    h.khdh = QStringLiteral("K001");
    h.fkfs = fkfs;
    h.zy = QStringLiteral("质量问题");
    h.paid = paid;
    return h;
}

}  // namespace kv::test
