// Posting a sales return and a stock-in return over a stock table of 200,000 rows: the cost must
// follow the number of lines, not the size of the stock table, and the statements sent to the
// database must not follow the lines at all (counter "statements").
#include "benchdb.h"

#include "sales/salesbill.h"
#include "sales/salesreturn.h"
#include "sales/salesreturnposting.h"
#include "shell/clock.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/stockposting.h"
#include "stockin/returnposting.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinreturn.h"
#include "text/searchcodes.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

QString code(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')); }

constexpr int kStockRows = 200000;

// A database whose stock table holds 200,000 parts, with a session to post in.
struct Shop {
    BenchDb b;
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    std::unique_ptr<kv::Session> session;
    std::vector<qint64> stockIds;
    int bills = 0;

    explicit Shop(Backend backend) : b(backend) {
        kv::Database& db = *b.db;
        kv::Transaction tx(db);
        QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljdh_ty, ljmc, ljmc_ty, cx, cd, dw, kw, kcsl, ckjj, ckjj_px, "
                                                "lsjg, lsjg_px, sfrk) VALUES (:d, :dt, :m, :t, :c, :o, '个', 'A-01', '50', '12.50', '12.50', "
                                                "'20', '20.00', '1')"));
        for (int i = 0; i < kStockRows; ++i) {
            const QString name = QStringLiteral("配件%1").arg(i % 5000);
            q.bindValue(QStringLiteral(":d"), code(i));
            q.bindValue(QStringLiteral(":dt"), kv::shortCode(code(i)));
            q.bindValue(QStringLiteral(":m"), name);
            q.bindValue(QStringLiteral(":t"), kv::shortCode(name));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 997));
            q.bindValue(QStringLiteral(":o"), QStringLiteral("产地%1").arg(i % 13));
            kv::Database::run(q);
        }
        tx.commit();
        for (const kv::Row& r : db.select(QStringLiteral("SELECT id FROM vm64_xsgl_xsd ORDER BY id"))) stockIds.push_back(r.id());
        db.exec(QStringLiteral("ANALYZE"));
        session = std::make_unique<kv::Session>(db, db, clock);
        session->loginState().currentUser = QStringLiteral("admin");
        session->loginState().loginDate = QStringLiteral("20261214");
        session->reloadSettings();
    }

    // The `i`th part of the next bill: spread over the stock table.
    int part(int i) const { return int((qint64(i) * 7919 + qint64(bills) * 104729) % kStockRows); }

    // A sales return of `lines` lines, each of one unit of a line of a settled sales bill.
    QString salesReturn(int lines, QString& bill) {
        kv::sales::SalesBillRules rules(*session);
        bill = kv::reserveDocNumber(*session, kv::DocKind::XS);
        ++bills;
        for (int i = 0; i < lines; ++i) {
            const int p = part(i);
            rules.addLine(bill, stockIds[std::size_t(p)], {code(p), QStringLiteral("配件%1").arg(p % 5000), QStringLiteral("1"), QStringLiteral("20"),
                                                           QStringLiteral("20")});
        }
        kv::sales::SalesHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.wldw = QStringLiteral("张记修理厂");
        h.fkfs = QStringLiteral("挂帐");
        rules.settle(bill, h);
        kv::sales::SalesReturnRules returns(*session);
        const QString n = returns.newNumber();
        for (const kv::Row& l : b.db->select(QStringLiteral("SELECT id FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh ORDER BY id"), {{QStringLiteral(":dh"), bill}}))
            returns.addLine(n, l.id(), QStringLiteral("1"), QStringLiteral("20"));
        return n;
    }

    // A stock-in return of `lines` lines, each of one unit of a line of a posted stock-in bill
    // that raised existing stock rows.
    QString stockInReturn(int lines) {
        kv::stockin::StockInBillRules rules(*session);
        const QString bill = kv::reserveDocNumber(*session, kv::DocKind::RK);
        ++bills;
        for (int i = 0; i < lines; ++i) {
            const int p = part(i);
            kv::stockin::PartRecord r;
            r.ljdh = code(p);
            r.ljmc = QStringLiteral("配件%1").arg(p % 5000);
            r.cx = QStringLiteral("车型%1").arg(p % 997);
            r.cd = QStringLiteral("产地%1").arg(p % 13);
            r.kcsl = QStringLiteral("2");
            r.ckjj = QStringLiteral("12.5");
            r.lsjg = r.pfjg = r.tbjg = QStringLiteral("20");
            r.ljjm = QStringLiteral("PJ");
            rules.addLine(bill, r);
        }
        kv::stockin::BillHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.wldw = QStringLiteral("宏达汽配");
        h.fkfs = QStringLiteral("挂帐");
        kv::stock::StockPosting(*session).post(bill, h);
        kv::stockin::StockInReturnRules returns(*session);
        const QString n = returns.newNumber();
        for (const kv::Row& l : b.db->select(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id"), {{QStringLiteral(":dh"), bill}}))
            returns.addLine(n, l.id(), QStringLiteral("1"), QStringLiteral("12.5"));
        return n;
    }
};

// Times `post` of what `make` prepared (untimed), and counts the statements of one posting.
template <class Make, class Post>
void timePostings(benchmark::State& state, Make make, Post post) {
    double statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto prepared = make();
        state.ResumeTiming();
        kv::StatementLog log;
        post(prepared);
        statements = double(log.statements().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Round trips of one posting: the same for 10 lines as for 100.
    state.counters["statements"] = statements;
}

void BM_PostSalesReturn(benchmark::State& state, Backend backend) {
    Shop& s = sharedFixture<Shop>(backend);
    const int lines = int(state.range(0));
    timePostings(
        state,
        [&] {
            kv::sales::SalesReturnHeader h;
            const QString n = s.salesReturn(lines, h.vm_dh);
            h.vm_rq = QStringLiteral("2026-12-14");
            h.wldw = QStringLiteral("张记修理厂");
            h.fkfs = QStringLiteral("现金");
            h.fplx = QStringLiteral("增值税发票");
            h.paid = kv::Money::fromInt(10);
            return std::pair{n, h};
        },
        [&](const auto& r) { benchmark::DoNotOptimize(kv::sales::SalesReturnPosting(*s.session).post(r.first, r.second, kv::sales::ReturnSettle::Together)); });
}
KV_BENCHMARK_BOTH(BM_PostSalesReturn).Arg(10).Arg(100).Iterations(10).Unit(benchmark::kMillisecond);

void BM_PostStockInReturn(benchmark::State& state, Backend backend) {
    Shop& s = sharedFixture<Shop>(backend);
    const int lines = int(state.range(0));
    timePostings(
        state,
        [&] {
            kv::stockin::ReturnHeader h;
            h.vm_rq = QStringLiteral("2026-12-14");
            h.wldw = QStringLiteral("宏达汽配");
            h.fkfs = QStringLiteral("现金");
            h.fplx = QStringLiteral("增值税发票");
            h.paid = kv::Money::fromInt(10);
            return std::pair{s.stockInReturn(lines), h};
        },
        [&](const auto& r) { benchmark::DoNotOptimize(kv::stockin::ReturnPosting(*s.session).post(r.first, r.second, kv::stockin::SettleChoice::Together)); });
}
KV_BENCHMARK_BOTH(BM_PostStockInReturn).Arg(10).Arg(100).Iterations(10).Unit(benchmark::kMillisecond);

}  // namespace
