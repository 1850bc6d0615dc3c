// The sales receivables screen and the partner ledger over 200,000 sales bills and 50,000 stock-in
// bills: the open-bill list as the screen first shows it (today's bills), a month of one customer,
// every open bill, with count, owed sum and the first rows fetched; and the ledger's two sides
// with the balance. Each should answer within a quarter second (every open bill of 200,000 is the
// slowest: about 0.2 s on a busy 2-core machine).
#include "benchdb.h"
#include "gridsearch.h"

#include "finance/ledger.h"
#include "finance/settlement.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "text/searchcodes.h"

#include <benchmark/benchmark.h>

namespace {

// Fills one database per back end with generated bills and times searches of the settlement and
// ledger rules against it. The first benchmark to ask for a back end pays for the filling, before
// its timed loop starts; later ones get the same data and session. The fixed clock stands on the
// newest bill date, so the data and the searched ranges stay in step whatever day the run happens.
// The session is declared after the database and clock it is built from, so it is destroyed before
// them.
struct Bills {
    BenchDb b;
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    std::unique_ptr<kv::Session> session;
    explicit Bills(Backend backend) : b(backend) {
        kv::Database& db = *b.db;
        // One transaction holds all 250,000 inserts; without it each insert would commit by itself
        // and the filling would take far longer.
        kv::Transaction tx(db);
        QSqlQuery s = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh, vm_rq, wldw, wldw_ty, kd, kv_ysje, kv_ysje_true, kv_ssje, "
                                                "kv_sqje) VALUES (:n, :d, :w, :t, '1', :f, :f, :p, :o)"));
        for (int i = 0; i < 200000; ++i) {
            const QString who = QStringLiteral("客户%1").arg(i % 3000);
            s.bindValue(QStringLiteral(":n"), QStringLiteral("XS-%1").arg(i, 7, 10, QChar(u'0')));
            // The dates cover 1,000 days back from the clock's day, 200 sales bills on each: i =
            // 12 gives 2026-12-02.
            s.bindValue(QStringLiteral(":d"), QDate(2026, 12, 14).addDays(-(i % 1000)).toString(QStringLiteral("yyyy-MM-dd")));
            s.bindValue(QStringLiteral(":w"), who);
            s.bindValue(QStringLiteral(":t"), kv::shortCode(who));
            s.bindValue(QStringLiteral(":f"), QStringLiteral("120"));
            // Every fourth bill is part paid, 20 of 120 with 100 owed, which leaves 50,000 open
            // bills; paid and owed must add up to the 120 bound above.
            s.bindValue(QStringLiteral(":p"), i % 4 == 0 ? QStringLiteral("20.00") : QStringLiteral("120.00"));
            s.bindValue(QStringLiteral(":o"), i % 4 == 0 ? QStringLiteral("100.00") : QStringLiteral("0"));
            kv::Database::run(s);
        }
        QSqlQuery r = db.prepare(QStringLiteral("INSERT INTO vm64_rkgl_danju (vm_dh, vm_rq, wldw, wldw_ty, kd, vm_yfje, vm_sfje, vm_sqje) "
                                                "VALUES (:n, :d, :w, :t, '2', '80', '0', '80')"));
        for (int i = 0; i < 50000; ++i) {
            const QString who = QStringLiteral("客户%1").arg(i % 3000);
            r.bindValue(QStringLiteral(":n"), QStringLiteral("RK-%1").arg(i, 7, 10, QChar(u'0')));
            r.bindValue(QStringLiteral(":d"), QDate(2026, 12, 14).addDays(-(i % 1000)).toString(QStringLiteral("yyyy-MM-dd")));
            r.bindValue(QStringLiteral(":w"), who);
            r.bindValue(QStringLiteral(":t"), kv::shortCode(who));
            kv::Database::run(r);
        }
        tx.commit();
        // Run after the commit, so that the planner's figures describe the filled tables before
        // the first search is timed.
        db.exec(QStringLiteral("ANALYZE"));
        session = std::make_unique<kv::Session>(db, db, clock);
    }
};

Bills& bills(Backend backend) { return sharedFixture<Bills>(backend); }

kv::finance::SettlementSearch searchCase(int which) {
    kv::finance::SettlementSearch s;
    switch (which) {
        case 0: s.to = QDate(2026, 12, 14); break;  // the first list: today
        case 1:
            s.exact = true;
            // Bills of this customer have i = 12, 3012, 6012 and so on: 67 sales bills, all dated
            // 2026-12-02 and all open, since each i divides by 4. Changing a modulus in the
            // filling changes what this case finds.
            s.partner = QStringLiteral("客户12");
            s.from = QDate(2026, 11, 14);
            s.to = QDate(2026, 12, 14);
            break;
        case 2: break;  // every open bill
    }
    return s;
}

void BM_SettlementOpenBills(benchmark::State& state, Backend backend) {
    const kv::finance::SettlementRules r(*bills(backend).session, kv::finance::SettlementKind::SalesReceivable);
    const kv::Filter f = r.billFilter(searchCase(int(state.range(0))));
    for (auto _ : state) {
        // A new log for each pass, and the counter is assigned rather than added to, so it reports
        // the statements of one search.
        kv::StatementLog log;
        auto q = r.billsQuery();
        q->setFilter(f);
        benchmark::DoNotOptimize(gridSearch(*q));
        state.counters["statements"] = double(log.statements().size());
    }
}
// The arguments are the case numbers of searchCase; a number without a case there would time the
// unrestricted search again.
KV_BENCHMARK_BOTH(BM_SettlementOpenBills).DenseRange(0, 2).Unit(benchmark::kMillisecond);

void BM_LedgerSearch(benchmark::State& state, Backend backend) {
    const kv::finance::LedgerRules r(*bills(backend).session);
    kv::finance::LedgerSearch s;
    s.from = QDate(2026, 9, 14);
    s.to = QDate(2026, 12, 14);
    if (state.range(0) == 1) {
        s.exact = true;
        s.partner = QStringLiteral("客户12");
    }
    // Unlike the settlement loop, this one builds both filters inside the timed part, so their
    // cost counts too.
    for (auto _ : state) {
        auto in = r.receivablesQuery();
        in->setFilter(r.receivablesFilter(s));
        auto out = r.payablesQuery();
        out->setFilter(r.payablesFilter(s));
        benchmark::DoNotOptimize(in->count());
        benchmark::DoNotOptimize(out->count());
        benchmark::DoNotOptimize(r.totals(s).balance());
    }
}
KV_BENCHMARK_BOTH(BM_LedgerSearch).DenseRange(0, 1).Unit(benchmark::kMillisecond);

}  // namespace
