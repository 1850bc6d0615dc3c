// The combined statistics report and the stock-in statistics over 100,000 bill lines: the report
// runs one query per section and sums per payment method in the database; the statistics lists
// count and sum in SQL and fetch only the rows shown.
#include "benchdb.h"

#include "shell/clock.h"
#include "shell/session.h"
#include "stats/combinedreport.h"
#include "stats/stockstats.h"

#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

// 10,000 stock-in bills and 10,000 sales bills of 5 lines each, over 100 days and 3 methods.
struct StatsShop {
    // The session below is built on this database and on the clock, so both are declared before
    // it: members are destroyed in reverse order, and the session goes first.
    BenchDb b;
    // A fixed "now", one day after the newest bill: the dates made below end at 2026-12-13.
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    std::unique_ptr<kv::Session> session;

    explicit StatsShop(Backend backend) : b(backend) {
        kv::Database& db = *b.db;
        // One transaction spans all 20,000 bill heads and 100,000 lines, so the filling does not
        // pay for a commit per row.
        kv::Transaction tx(db);
        // Emptied first, so that the table holds exactly the three methods that the bills use.
        db.exec(QStringLiteral("DELETE FROM vm64_zd_fkfs"));
        for (const char* m : {"现金", "挂帐", "转帐"})
            db.exec(QStringLiteral("INSERT INTO vm64_zd_fkfs (fkfs) VALUES (:m)"), {{QStringLiteral(":m"), QString::fromUtf8(m)}});
        const QStringList methods{QStringLiteral("现金"), QStringLiteral("挂帐"), QStringLiteral("转帐")};
        // The amounts are constant but fit together: five lines of 2 x 50 = 100 make 500, and 500
        // + 5 - 1.5 = 503.5, which splits into 500 and 3.5. Sums can thus be checked by
        // multiplying. The sales side does the same with 5 x 160 = 800.
        QSqlQuery in = db.prepare(QStringLiteral(
            "INSERT INTO vm64_rkgl_danju (vm_dh, kd, vm_rq, wldw, vm_fkfs, vm_fplx, vm_pjzje, vm_yf, vm_yhje, vm_yfje, vm_sfje, vm_sqje) "
            "VALUES (:dh, '2', :rq, :w, :m, '普通发票', '500', '5', '1.5', '503.5', '500', '3.5')"));
        QSqlQuery inLine = db.prepare(QStringLiteral(
            "INSERT INTO vm64_rkgl_rkd_kd (vm_dh, ljdh, ljmc, kcsl, ckjj, jh_zje) VALUES (:dh, :c, :n, '2', '50', '100')"));
        QSqlQuery out = db.prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_khzl (vm_dh, kd, vm_rq, wldw, vm_fkfs, vm_fplx, kv_pjje, kv_ysfy, kv_yhje, kv_ysje, kv_ssje, kv_sqje) "
            "VALUES (:dh, '1', :rq, :w, :m, '普通发票', '800', '0', '0', '800', '800', '0')"));
        QSqlQuery outLine = db.prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_xsd_kd (vm_dh, ljdh, ljmc, cbj_hj, sxsj_hj) VALUES (:dh, :c, :n, '100', '160')"));
        for (int i = 0; i < 10000; ++i) {
            // The day repeats every 100 bills, from 2026-09-05 (i = 0) to 2026-12-13 (i = 99),
            // which gives each day 100 bills of either kind.
            const QString day = QDate(2026, 9, 5).addDays(i % 100).toString(QStringLiteral("yyyy-MM-dd"));
            const QString rk = QStringLiteral("RK%1").arg(i, 8, 10, QChar(u'0'));
            const QString xs = QStringLiteral("XS%1").arg(i, 8, 10, QChar(u'0'));
            for (QSqlQuery* q : {&in, &out}) {
                // Both statements share their placeholder names, so one loop binds them; the
                // pointer tells which bill number belongs to the statement.
                q->bindValue(QStringLiteral(":dh"), q == &in ? rk : xs);
                q->bindValue(QStringLiteral(":rq"), day);
                q->bindValue(QStringLiteral(":w"), QStringLiteral("单位%1").arg(i % 300));
                // Bill 0 gets the first method, bill 1 the second, bill 3 the first again: 3334,
                // 3333 and 3333 bills of each kind.
                q->bindValue(QStringLiteral(":m"), methods[i % 3]);
                kv::Database::run(*q);
            }
            for (int l = 0; l < 5; ++l)
                for (QSqlQuery* q : {&inLine, &outLine}) {
                    q->bindValue(QStringLiteral(":dh"), q == &inLine ? rk : xs);
                    // Numbers the lines through and wraps at 4000 parts: bill 799 ends with P03999
                    // and bill 800 starts again at P00000, so a part occurs on 12 or 13 lines of
                    // each kind.
                    q->bindValue(QStringLiteral(":c"), QStringLiteral("P%1").arg((i * 5 + l) % 4000, 5, 10, QChar(u'0')));
                    q->bindValue(QStringLiteral(":n"), QStringLiteral("配件%1").arg((i * 5 + l) % 4000));
                    kv::Database::run(*q);
                }
        }
        tx.commit();
        // Run after the commit, when the tables are full, so that the query planner works with
        // statistics of the real row counts.
        db.exec(QStringLiteral("ANALYZE"));
        session = std::make_unique<kv::Session>(db, db, clock);
        session->loginState().currentUser = QStringLiteral("admin");
    }
};

StatsShop& shop(Backend backend) { return sharedFixture<StatsShop>(backend); }

// The whole report without a date: 100,000 lines laid out, every block summed.
void BM_CombinedReportAll(benchmark::State& state, Backend backend) {
    // Fetched before the loop, so the time spent filling the database is not measured.
    StatsShop& s = shop(backend);
    const kv::stats::CombinedReportRules rules(*s.session);
    for (auto _ : state) {
        const kv::stats::CombinedReport r = rules.build({});
        benchmark::DoNotOptimize(r.rowCount());
    }
}
KV_BENCHMARK_BOTH(BM_CombinedReportAll).Unit(benchmark::kMillisecond);

// One month and a fuzzy part filter, the usual question.
void BM_CombinedReportMonthByPart(benchmark::State& state, Backend backend) {
    StatsShop& s = shop(backend);
    const kv::stats::CombinedReportRules rules(*s.session);
    kv::stats::CombinedSearch search;
    search.from = QDate(2026, 11, 14);
    search.to = QDate(2026, 12, 14);
    search.ljmc = QStringLiteral("配件12");
    for (auto _ : state) benchmark::DoNotOptimize(rules.build(search).rowCount());
}
KV_BENCHMARK_BOTH(BM_CombinedReportMonthByPart).Unit(benchmark::kMillisecond);

// The stock-in statistics' line page over 50,000 lines: count, footer sum and the first rows.
void BM_StockInLinePage(benchmark::State& state, Backend backend) {
    StatsShop& s = shop(backend);
    const kv::stats::StockStatsRules rules(*s.session, kv::stats::StockStatsKind::StockIn);
    auto q = rules.linesQuery();
    q->setFilter(rules.lineFilter({}));
    for (auto _ : state) {
        // A new model for each pass, so no pass starts with rows already loaded; making and
        // destroying it is part of the measured time.
        QSqlQueryModel model;
        q->fill(model);
        benchmark::DoNotOptimize(q->count());
        benchmark::DoNotOptimize(q->sum(QStringLiteral("jh_zje")));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
KV_BENCHMARK_BOTH(BM_StockInLinePage).Unit(benchmark::kMillisecond);

}  // namespace
