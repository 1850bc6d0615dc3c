// The part search of the sales bill over 200,000 stock rows: what the stock grid does (the list
// query with its filter, the first page read and drawn, the count) against the same SQL run
// directly. The grid's way should stay within 1.5 times the direct one.
#include "benchdb.h"
#include "gridsearch.h"

#include "sales/salesbill.h"
#include "text/searchcodes.h"

#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Stock {
    BenchDb b;
    Stock(Backend backend, int rows) : b(backend) {
        kv::Database& db = *b.db;
        kv::Transaction tx(db);
        QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljdh_ty, ljmc, ljmc_ty, wbdm, kcfl, cx, cd, dw, kw, kcsl, "
                                                "ckjj, lsjg, pfjg, tbjg) VALUES (:d, :dt, :m, :mt, :w, :f, :c, :o, '个', :k, :n, '12.50', "
                                                "'18', '16', '14')"));
        for (int i = 0; i < rows; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0'));
            const QString name = QStringLiteral("配件%1").arg(i % 5000);
            q.bindValue(QStringLiteral(":d"), code);
            q.bindValue(QStringLiteral(":dt"), QStringLiteral("@@") + code);
            q.bindValue(QStringLiteral(":m"), name);
            q.bindValue(QStringLiteral(":mt"), kv::shortCode(name));
            q.bindValue(QStringLiteral(":w"), QStringLiteral("@@WB%1").arg(i % 5000));
            q.bindValue(QStringLiteral(":f"), QStringLiteral("分类%1").arg(i % 7));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 997));
            q.bindValue(QStringLiteral(":o"), QStringLiteral("产地%1").arg(i % 13));
            q.bindValue(QStringLiteral(":k"), QStringLiteral("K%1").arg(i % 50));
            q.bindValue(QStringLiteral(":n"), QString::number(i % 9 - 2));
            kv::Database::run(q);
        }
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
    }
};

// 200,000 stock rows, once per back end.
Stock& stock(Backend backend) {
    static Stock* made[2] = {nullptr, nullptr};
    Stock*& s = made[int(backend)];
    if (!s) s = &keepFixture<Stock>(backend, 200000);
    return *s;
}

kv::sales::StockSearch searchCase(int which) {
    using St = kv::sales::StockSearch::Stock;
    kv::sales::StockSearch s;
    switch (which) {
        case 0: s.ljmc = QStringLiteral("配件123"); break;           // a part name from the name list
        case 1: s.ljdh = QStringLiteral("P0012"); break;              // the beginning of a code
        case 2: s.stock = St::Positive; break;                         // everything on hand, by name
        case 3: s.stock = St::Positive; s.cx = QStringLiteral("车型12"); s.kcfl = QStringLiteral("分类3"); break;
    }
    return s;
}

constexpr int kFirstRows = 256;  // what a grid shows and fetches first

// The stock grid's way: list query, filter, the grid's model, count.
void BM_SalesPartSearch(benchmark::State& state, Backend backend) {
    kv::Database& db = *stock(backend).b.db;
    const kv::sales::StockSearch search = searchCase(int(state.range(0)));
    for (auto _ : state) {
        kv::StatementLog log;
        auto q = kv::sales::stockQuery(db);
        q->setFilter(kv::sales::stockFilter(search));
        benchmark::DoNotOptimize(gridSearch(*q));
        state.counters["statements"] = double(log.statements().size());
    }
}
KV_BENCHMARK_BOTH(BM_SalesPartSearch).DenseRange(0, 3).Unit(benchmark::kMillisecond);

// The same statements, prepared and run by hand.
void BM_SalesPartSearchDirect(benchmark::State& state, Backend backend) {
    kv::Database& db = *stock(backend).b.db;
    const kv::sales::StockSearch search = searchCase(int(state.range(0)));
    auto list = kv::sales::stockQuery(db);
    const kv::Filter f = kv::sales::stockFilter(search);
    list->setFilter(f);
    // What the grid sends: on a file the list read in blocks, on the server its first page.
    const QString sql = db.onServer() ? list->pageSql(0, kFirstRows) : list->sql();
    const QString countSql = QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd ") + f.where();
    for (auto _ : state) {
        QSqlQuery q = db.prepare(sql, f.params());
        kv::Database::run(q);
        int rows = 0;
        while (rows < kFirstRows && q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(db.scalar(countSql, f.params()));
    }
}
KV_BENCHMARK_BOTH(BM_SalesPartSearchDirect).DenseRange(0, 3).Unit(benchmark::kMillisecond);

// The live name list of the search dialog, typed text "配件12".
void BM_SalesPartNames(benchmark::State& state, Backend backend) {
    kv::Database& db = *stock(backend).b.db;
    for (auto _ : state) {
        auto q = kv::sales::partNameQuery(db, QStringLiteral("配件12"));
        QSqlQueryModel model;
        q->fill(model);
        benchmark::DoNotOptimize(model.rowCount());
        benchmark::DoNotOptimize(q->count());
    }
}
KV_BENCHMARK_BOTH(BM_SalesPartNames).Unit(benchmark::kMillisecond);

}  // namespace
