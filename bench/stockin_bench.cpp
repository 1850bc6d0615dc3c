// Posting a stock-in bill: the cost must follow the number of lines, not the size of the stock
// table (each line finds its stock row and catalogue record through an index), and the statements
// sent to the database must not follow the lines at all (counter "statements").
#include "benchdb.h"

#include "shell/clock.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "stock/stockposting.h"
#include "text/searchcodes.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

QString code(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')); }

// A database whose stock table and catalogue hold `rows` parts each.
struct Shop {
    BenchDb b;
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    std::unique_ptr<kv::Session> session;
    int rows;
    int bills = 0;

    Shop(Backend backend, int n) : b(backend), rows(n) {
        kv::Database& db = *b.db;
        kv::Transaction tx(db);
        for (const char* table : {"vm64_xsgl_xsd", "vm64_ljzldy"}) {
            QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO %1 (ljdh, ljmc, ljmc_ty, cx, cd, kcsl, ckjj) "
                                                    "VALUES (:d, :m, :t, :c, :o, '5', '12.50')")
                                         .arg(QLatin1String(table)));
            for (int i = 0; i < n; ++i) {
                const QString name = QStringLiteral("配件%1").arg(i % 5000);
                q.bindValue(QStringLiteral(":d"), code(i));
                q.bindValue(QStringLiteral(":m"), name);
                q.bindValue(QStringLiteral(":t"), kv::shortCode(name));
                q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 997));
                q.bindValue(QStringLiteral(":o"), QStringLiteral("产地%1").arg(i % 13));
                kv::Database::run(q);
            }
        }
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
        session = std::make_unique<kv::Session>(db, db, clock);
        session->loginState().currentUser = QStringLiteral("admin");
        session->loginState().loginDate = QStringLiteral("20261214");
    }

    void settings(const kv::Params& values) {
        b.db->exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET ljdh = :ljdh, ljmc = :ljmc, cx = :cx, cd = :cd, jjrk = :jjrk"), values);
        session->reloadSettings();
    }

    // A bill of `lines` lines: half of them raise existing rows, half make new ones.
    QString bill(int lines) {
        kv::stockin::StockInBillRules rules(*session);
        const QString n = kv::reserveDocNumber(*session, kv::DocKind::RK);
        ++bills;
        for (int i = 0; i < lines; ++i) {
            kv::stockin::PartRecord r;
            const bool existing = i % 2 == 0;
            const int part = existing ? (i * 7919 + bills * 104729) % rows : rows + bills * 1000 + i;
            r.ljdh = code(part);
            r.ljmc = QStringLiteral("配件%1").arg(part % 5000);
            r.cx = QStringLiteral("车型%1").arg(part % 997);
            r.cd = QStringLiteral("产地%1").arg(part % 13);
            r.kcsl = QStringLiteral("2");
            r.ckjj = QStringLiteral("12.5");
            r.lsjg = r.pfjg = r.tbjg = QStringLiteral("20");
            r.ljjm = QStringLiteral("PJ");
            rules.addLine(n, r);
        }
        return n;
    }
};

// One shop per back end and size.
Shop& shop(Backend backend, int rows) {
    static std::map<std::pair<Backend, int>, Shop*> shops;
    Shop*& s = shops[{backend, rows}];
    if (!s) s = &keepFixture<Shop>(backend, rows);
    return *s;
}

void post(benchmark::State& state, Backend backend, const kv::Params& settings) {
    Shop& s = shop(backend, int(state.range(0)));
    s.settings(settings);
    const int lines = int(state.range(1));
    kv::stockin::BillHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = QStringLiteral("宏达汽配");
    h.fkfs = QStringLiteral("挂帐");
    double statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString n = s.bill(lines);
        state.ResumeTiming();
        kv::StatementLog log;
        benchmark::DoNotOptimize(kv::stock::StockPosting(*s.session).post(n, h));
        statements = double(log.statements().size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    // Round trips of one posting: the same for 10 lines as for 100.
    state.counters["statements"] = statements;
}

// Part code and price (one stock row per price), as a new database is delivered.
void BM_PostStockInBill(benchmark::State& state, Backend backend) {
    post(state, backend, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                 {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                 {QStringLiteral("jjrk"), QStringLiteral("1")}});
}
KV_BENCHMARK_BOTH(BM_PostStockInBill).Args({2000, 100}).Args({200000, 100}).Args({200000, 10}).Unit(benchmark::kMillisecond);

// Model and origin with the mean price: a key without code or name.
void BM_PostStockInBillByModelAndOrigin(benchmark::State& state, Backend backend) {
    post(state, backend, {{QStringLiteral("ljdh"), QStringLiteral("0")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                 {QStringLiteral("cx"), QStringLiteral("1")}, {QStringLiteral("cd"), QStringLiteral("1")},
                 {QStringLiteral("jjrk"), QStringLiteral("0")}});
}
KV_BENCHMARK_BOTH(BM_PostStockInBillByModelAndOrigin).Args({2000, 100}).Args({200000, 100}).Unit(benchmark::kMillisecond);

}  // namespace
