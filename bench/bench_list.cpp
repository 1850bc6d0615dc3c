// A list over 200,000 stock rows: a fuzzy name / ShortCode search through the list framework
// against the same SQL run directly, and the first page of the grid in several orders.
#include "benchdb.h"

#include "db/collation.h"
#include "db/listquery.h"
#include "text/searchcodes.h"

#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

// 200,000 stock rows, once per back end.
struct StockList {
    BenchDb b;
    explicit StockList(Backend backend) : b(backend) {
        const QString names[] = {QStringLiteral("机油滤清器"), QStringLiteral("刹车片"), QStringLiteral("火花塞"),
                                 QStringLiteral("空气滤芯"), QStringLiteral("正时皮带"), QStringLiteral("雨刮片"),
                                 QStringLiteral("减震器"), QStringLiteral("水泵"), QStringLiteral("大灯总成"), QStringLiteral("轮胎")};
        kv::Transaction tx(*b.db);
        QSqlQuery q = b.db->prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, ljmc_ty, cx, kcsl, ckjj) VALUES (:d, :m, :t, :c, :s, :p)"));
        for (int i = 0; i < 200000; ++i) {
            const QString name = names[i % 10] + QString::number(i % 500);
            q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":m"), name);
            q.bindValue(QStringLiteral(":t"), kv::shortCode(name));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 37));
            q.bindValue(QStringLiteral(":s"), QString::number(i % 50));
            q.bindValue(QStringLiteral(":p"), QStringLiteral("12.5"));
            kv::Database::run(q);
        }
        tx.commit();
        b.loaded();
    }
};

kv::Database& stockDb(Backend backend) { return *sharedFixture<StockList>(backend).b.db; }

kv::ListQuery stockList(kv::Database& db) {
    return kv::ListQuery(db, QStringLiteral("FROM vm64_xsgl_xsd"),
                         {{QStringLiteral("ljdh"), QStringLiteral("零件编码")},
                          {QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                          {QStringLiteral("cx"), QStringLiteral("车型")},
                          {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 60, kv::ListColumn::Align::Right, true, true}},
                         QStringLiteral("id DESC"));
}

// Count, footer sum and every matching row, as the list framework does it.
void BM_ListFuzzySearch(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    for (auto _ : state) {
        kv::ListQuery q = stockList(db);
        kv::Filter f;
        f.name(false, QStringLiteral("scp"), QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"));
        q.setFilter(f);
        benchmark::DoNotOptimize(q.count());
        benchmark::DoNotOptimize(q.sum(QStringLiteral("kcsl")));
        QSqlQuery r = q.run();
        int n = 0;
        while (r.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}
KV_BENCHMARK_BOTH(BM_ListFuzzySearch).Unit(benchmark::kMillisecond);

// The same three statements written by hand.
void BM_DirectSqlFuzzySearch(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    const kv::Params p{{QStringLiteral("a"), QStringLiteral("%scp%")}};
    const QString where = QStringLiteral(" FROM vm64_xsgl_xsd WHERE (ljmc_ty LIKE :a OR ljmc LIKE :a)");
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*)") + where, p));
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT SUM(CAST(kcsl AS REAL))") + where, p));
        QSqlQuery r = db.prepare(QStringLiteral("SELECT id, ljdh, ljmc, cx, kcsl") + where + QStringLiteral(" ORDER BY id DESC"), p);
        kv::Database::run(r);
        int n = 0;
        while (r.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}
KV_BENCHMARK_BOTH(BM_DirectSqlFuzzySearch).Unit(benchmark::kMillisecond);

// The first page of the grid: the model fetches one block, not the 200,000 rows.
void BM_ListFirstPage(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    for (auto _ : state) {
        kv::ListQuery q = stockList(db);
        QSqlQueryModel model;
        q.fill(model);
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rows_fetched"] = model.rowCount();
    }
}
KV_BENCHMARK_BOTH(BM_ListFirstPage).Unit(benchmark::kMillisecond);

// The first page of a grid in one order (the text of ORDER BY, or a column sorted by a title
// click), over `from`.
void firstPage(benchmark::State& state, Backend backend, const QString& from, const QString& order, int sortColumn = -1) {
    kv::Database& db = stockDb(backend);
    for (auto _ : state) {
        kv::ListQuery q(db, from, stockList(db).columns(), order);
        if (sortColumn >= 0) q.setSort(sortColumn, false);
        QSqlQueryModel model;
        q.fill(model);
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rows_fetched"] = model.rowCount();
    }
}

// Lists ordered by part name in the Chinese order: the name index gives the first page at once.
void BM_ListFirstPageByName(benchmark::State& state, Backend backend) {
    firstPage(state, backend, QStringLiteral("FROM vm64_xsgl_xsd"), kv::columnSortOrder(QStringLiteral("ljmc"), false, false));
}
KV_BENCHMARK_BOTH(BM_ListFirstPageByName).Unit(benchmark::kMillisecond);

// The same without the index: all 200,000 names sorted by the collation before the first row.
void BM_ListFirstPageByNameUnindexed(benchmark::State& state, Backend backend) {
    firstPage(state, backend, QStringLiteral("FROM vm64_xsgl_xsd NOT INDEXED"), kv::columnSortOrder(QStringLiteral("ljmc"), false, false));
}
// SQLite's words only: the server has no way to forbid an index in the statement.
BENCHMARK_CAPTURE(BM_ListFirstPageByNameUnindexed, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond);

// A title click on a text column without a name index (车型), in the Chinese order ...
void BM_ListFirstPageTitleSortChinese(benchmark::State& state, Backend backend) {
    firstPage(state, backend, QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("id DESC"), 2);
}
KV_BENCHMARK_BOTH(BM_ListFirstPageTitleSortChinese).Unit(benchmark::kMillisecond);

// ... and in code point order, for comparison.
void BM_ListFirstPageTitleSortCodePoint(benchmark::State& state, Backend backend) {
    firstPage(state, backend, QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("cx ASC, id"));
}
KV_BENCHMARK_BOTH(BM_ListFirstPageTitleSortCodePoint).Unit(benchmark::kMillisecond);

}  // namespace
