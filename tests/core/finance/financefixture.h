/*
 * Gives the settlement tests a database with known bills and reads back the raw text that a
 * payment leaves in it. A test inserts rows with bill(), takes a rules object from rules() on the
 * same session, settles with an input from payment(), then compares columns, journal rows or the
 * last log entry. Table and column names mostly come from settlementVariant(k), so one helper
 * serves every kind. Amounts stay text throughout, because the tests tell "0" from "0.00".
 */
#pragma once

// Bills of the five settlement kinds written straight into their tables, as the stock-in, sales
// and repair screens leave them: posted or settled, with full, paid and owed amounts.
#include "support/fixture.h"

#include "db/database.h"
#include "finance/settlement.h"
#include "text/money.h"
#include "text/searchcodes.h"

namespace kv::test {

struct FinanceShop {
    SessionFixture f;

    Database& db() { return f.db(); }
    finance::SettlementRules rules(finance::SettlementKind k) { return finance::SettlementRules(f.session(), k); }

    // A posted / settled bill of kind `k`. For returns `source` is the bill returned against.
    qint64 bill(finance::SettlementKind k, const QString& number, const QString& partner, const char* full, const char* paid,
                const char* owed, const QString& date = QStringLiteral("2026-12-14"), const QString& source = {},
                const Params& extra = {}) {
        // The kind decides the table and the names of the number, partner, date, full, paid and
        // owed columns; the names spelled out below are the same for every kind or belong to one
        // case of the switch.
        const auto& v = finance::settlementVariant(k);
        const QString F = QString::fromLatin1(full), P = QString::fromLatin1(paid), O = QString::fromLatin1(owed);
        // The "0.00" twin of a number (of an empty text "0.00"); a text that is no number (a case of its
        // own) as it stands.
        auto px = [](const QString& t) {
            // An owed text of "12.5" gives the twin "12.50", while the main column keeps "12.5".
            const auto m = Money::parse(t);
            return m ? m->fixed(2) : t.trimmed().isEmpty() ? QStringLiteral("0.00") : t;
        };
        // The main amount columns take the caller's text untouched, so forms of zero such as "0",
        // "0.0" and "0.00" reach the queries as different texts. The value of kd marks a stock-in
        // bill as posted with "2" and the other kinds as settled with "1".
        Params r{{v.number, number},
                 {v.partner, partner},
                 {v.partnerShort, shortCode(partner)},
                 {v.billDate, date},
                 {QStringLiteral("lxr"), QStringLiteral("张三")},
                 {QStringLiteral("lxr_ty"), QStringLiteral("@@ZS")},
                 {QStringLiteral("lxdh"), QStringLiteral("13900000000")},
                 {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                 {QStringLiteral("vm_fplx"), QStringLiteral("普通发票")},
                 {QStringLiteral("vm_name"), QStringLiteral("admin")},
                 {v.full, F},
                 {v.paid, P},
                 {v.paid + QStringLiteral("_px"), px(P)},
                 {v.owed, O},
                 {v.owed + QStringLiteral("_px"), px(O)},
                 {QStringLiteral("kd"), k == finance::SettlementKind::StockInPayable ? QStringLiteral("2") : QStringLiteral("1")}};
        switch (k) {
            case finance::SettlementKind::SalesReceivable:
                r.insert(QStringLiteral("khdh"), QStringLiteral("K01"));
                r.insert(QStringLiteral("vm_ywy"), QStringLiteral("小王"));
                r.insert(QStringLiteral("kv_pjje"), F);
                r.insert(QStringLiteral("kv_ysje"), F);
                r.insert(QStringLiteral("kv_thje"), QStringLiteral("0"));
                r.insert(QStringLiteral("kv_zy"), QStringLiteral("月结"));
                break;
            case finance::SettlementKind::StockInPayable:
                r.insert(QStringLiteral("wldw_code"), QStringLiteral("G01"));
                r.insert(QStringLiteral("vm_ywy"), QStringLiteral("小王"));
                r.insert(QStringLiteral("vm_pjzje"), F);
                r.insert(QStringLiteral("vm_yfje"), F);
                r.insert(QStringLiteral("kv_thje"), QStringLiteral("0"));
                break;
            case finance::SettlementKind::SalesReturnRefund:
            case finance::SettlementKind::StockInReturnRefund:
                // A return keeps the number of the bill it goes back to in vm_dh, next to its own
                // number in v.number. The other kinds ignore the source argument.
                r.insert(QStringLiteral("vm_dh"), source);
                r.insert(QStringLiteral("khdh"), QStringLiteral("K01"));
                r.insert(QStringLiteral("vm_ywy"), QStringLiteral("小王"));
                r.insert(QStringLiteral("vm_zy"), QStringLiteral("质量问题"));
                break;
            case finance::SettlementKind::RepairReceivable:
                r.insert(QStringLiteral("cphm"), QStringLiteral("京A12345"));
                r.insert(QStringLiteral("cphm_ty"), QStringLiteral("@@JA12345"));
                r.insert(QStringLiteral("khdm"), QStringLiteral("BD01"));
                break;
        }
        // Goes last so that a test's value replaces the default: a stock-in bill with full "150"
        // and extra vm_yfje "200" and kv_thje "50" becomes a bill of 200 with 50 set off and 150
        // owed.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) r.insert(it.key(), it.value());
        return db().insertRow(v.billTable, r);
    }

    // Column and table names cannot be bound as SQL parameters, so they are put into the statement
    // text and col must be a plain column name; the id is bound.
    QString column(finance::SettlementKind k, qint64 id, const QString& col) {
        return db().scalarText(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(col, finance::settlementVariant(k).billTable),
                               {{QStringLiteral(":id"), id}});
    }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }
    // Counts the whole journal table of the kind, not the rows of one bill, so a test with several
    // bills has to compare with an earlier count.
    int journalRows(finance::SettlementKind k) {
        return count(QStringLiteral("SELECT count(*) FROM ") + finance::settlementVariant(k).journal);
    }
    QString lastLog() { return text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")); }
};

// The amount is passed on as text for the rules to parse. The method is read as UTF-8 because it
// may be Chinese; the amount has to be plain ASCII.
inline finance::PaymentInput payment(const char* amount, const char* method = "现金") {
    finance::PaymentInput p;
    p.amount = QString::fromLatin1(amount);
    p.method = QString::fromUtf8(method);
    p.ticket = QStringLiteral("P-001");
    p.handler = QStringLiteral("小李");
    return p;
}

}  // namespace kv::test
