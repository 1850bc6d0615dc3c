// A list over 200,000 stock rows: a fuzzy name / ShortCode search through the list framework
// against the same SQL run directly, the first page of the grid in several orders, a page at the
// start and at the end of the list (newest first, by name, and the stock query by a number
// column), Ctrl+End, and the stock query's first rows and memory on both back ends.
#include "benchdb.h"

#include "db/collation.h"
#include "db/listpages.h"
#include "db/listquery.h"
#include "framework/listgrid.h"
#include "inventory/stockquery.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "text/searchcodes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQueryModel>

#include <algorithm>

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
        // Every column the stock query shows holds something, as in a shop's stock.
        QSqlQuery q = b.db->prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, ljmc_ty, cx, cd, dw, kcsl, ckjj, lsjg, pfjg, tbjg, kcfl, kw, kcsx, kcxx, "
            "pmzjf, vm_rq, bz) VALUES (:d, :m, :t, :c, '广州', '个', :s, :p, '16.80', '15.00', '14.00', '滤清器类', :w, '100', "
            "'1', '博世', :r, '')"));
        for (int i = 0; i < 200000; ++i) {
            const QString name = names[i % 10] + QString::number(i % 500);
            q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":m"), name);
            q.bindValue(QStringLiteral(":t"), kv::shortCode(name));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 37));
            q.bindValue(QStringLiteral(":s"), QString::number(i % 50));
            q.bindValue(QStringLiteral(":p"), QStringLiteral("12.5"));
            q.bindValue(QStringLiteral(":w"), QStringLiteral("A-%1").arg(i % 120));
            q.bindValue(QStringLiteral(":r"), QDate(2024, 1, 1).addDays(i % 700).toString(Qt::ISODate));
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

// The rows a grid holds: the rows of its pages.
double rowsHeld(const kv::ui::ListModel& model) {
    const kv::ListPages* pages = model.pages();
    return pages->pagesHeld() * pages->pageRows();
}

// What a grid shows first: the values of its first 30 rows, as drawn.
void drawFirstRows(const kv::ui::ListModel& model) {
    for (int r = 0; r < std::min(30, model.rowCount()); ++r)
        for (int c = 1; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
}

// The first page of the grid through the grid's model, as a search shows it before it counts the
// list: a block of rows read on a file, one page on the server, never the 200,000 rows.
void BM_ListFirstPage(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    for (auto _ : state) {
        kv::ListQuery q = stockList(db);
        kv::ui::ListModel model;
        model.setColumns(q.columns());
        benchmark::DoNotOptimize(model.loadUncounted(q));
        drawFirstRows(model);
        state.counters["rows_held"] = rowsHeld(model);
    }
}
KV_BENCHMARK_BOTH(BM_ListFirstPage).Unit(benchmark::kMillisecond);

// For comparison: the list run as one statement into Qt's own model, which is what the grid
// did on a file (rows read in blocks, every row read kept) and on the server, whose driver hands
// over all 200,000 rows before the first.
void BM_ListFirstPageOneStatement(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    for (auto _ : state) {
        kv::ListQuery q = stockList(db);
        QSqlQueryModel model;
        q.fill(model);
        benchmark::DoNotOptimize(model.rowCount());
        state.counters["rows_held"] = model.rowCount();
    }
}
KV_BENCHMARK_BOTH(BM_ListFirstPageOneStatement).Unit(benchmark::kMillisecond);

// The first page of a grid in one order (the text of ORDER BY, or a column sorted by a title
// click), over `from`.
void firstPage(benchmark::State& state, Backend backend, const QString& from, const QString& order, int sortColumn = -1) {
    kv::Database& db = stockDb(backend);
    const qint64 rows = stockList(db).count();
    for (auto _ : state) {
        kv::ListQuery q(db, from, stockList(db).columns(), order);
        if (sortColumn >= 0) q.setSort(sortColumn, false);
        kv::ui::ListModel model;
        model.setColumns(q.columns());
        model.load(q, rows);
        drawFirstRows(model);
        state.counters["rows_held"] = rowsHeld(model);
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

// The list newest first (the stock query's order), or sorted by a title click on 零件名称.
kv::ListQuery orderedStockList(kv::Database& db, bool byName) {
    kv::ListQuery q = stockList(db);
    if (byName) q.setSort(1, false);
    return q;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One page of the 200,000-row list as a user paging down meets it: the page after a held one, at
// the start of the list (its second page) and at its end (its last full page, the one above it
// reached first). Read from the held page's last sort key, it costs the same at both places; read
// by OFFSET (as the server's grid did), the page at the end costs the whole list before it.
void nextPage(benchmark::State& state, const kv::ListQuery& q, bool atEnd, bool byOffset) {
    const qint64 rows = q.count();
    const int pageRows = kv::ListPages::kPageRows;
    const int page = atEnd ? int(rows / pageRows) - 1 : 1;
    kv::ListPages pages;
    int statements = 0, offsets = 0;
    for (auto _ : state) {
        pages.load(q, rows);
        if (page > 1) benchmark::DoNotOptimize(pages.data(pages.index((page - 1) * pageRows, 1)));
        kv::StatementLog log;
        QElapsedTimer t;
        t.start();
        if (byOffset) {
            QSqlQuery r = q.page(qint64(page) * pageRows, pageRows);
            int n = 0;
            while (r.next()) ++n;
            benchmark::DoNotOptimize(n);
        } else {
            benchmark::DoNotOptimize(pages.data(pages.index(page * pageRows, 1)));
        }
        state.SetIterationTime(msSince(t) / 1e3);
        statements = int(log.statements().size());
        offsets = log.count({QStringLiteral("OFFSET")});
    }
    state.counters["page"] = page;
    state.counters["statements"] = statements;
    state.counters["offset_statements"] = offsets;
}

void nextPage(benchmark::State& state, Backend backend, bool byName, bool atEnd, bool byOffset) {
    nextPage(state, orderedStockList(stockDb(backend), byName), atEnd, byOffset);
}

void BM_ListNextPageAtStart(benchmark::State& state, Backend backend) { nextPage(state, backend, false, false, false); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtStart).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtEnd(benchmark::State& state, Backend backend) { nextPage(state, backend, false, true, false); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtEnd).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtEndByOffset(benchmark::State& state, Backend backend) { nextPage(state, backend, false, true, true); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtEndByOffset).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtStartByName(benchmark::State& state, Backend backend) { nextPage(state, backend, true, false, false); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtStartByName).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtEndByName(benchmark::State& state, Backend backend) { nextPage(state, backend, true, true, false); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtEndByName).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtEndByNameByOffset(benchmark::State& state, Backend backend) { nextPage(state, backend, true, true, true); }
KV_BENCHMARK_BOTH(BM_ListNextPageAtEndByNameByOffset).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);

// 库存查询 over the 200,000 stock rows after 查询, sorted by a click on the title 数量: a number
// stored as text, which no index orders, so that every page reads the quantity of every row.
struct QuantitySorted {
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    kv::Session session;
    std::unique_ptr<kv::ListQuery> list;
    qint64 rows = 0;
    explicit QuantitySorted(Backend backend) : session(stockDb(backend), stockDb(backend), clock) {
        list = kv::inventory::StockQueryRules(session).stockQuery();
        list->setFilter(kv::inventory::stockFilter({}));
        rows = list->count();
        const auto& columns = list->columns();
        const auto quantity = std::find_if(columns.cbegin(), columns.cend(), [](const kv::ListColumn& c) { return c.field == QLatin1String("kcsl"); });
        list->setSort(int(quantity - columns.cbegin()), false);
    }
};

// The first page after the title click, as the grid runs it (the list's count is known from the
// search) and draws its first rows.
void BM_ListFirstPageByQuantity(benchmark::State& state, Backend backend) {
    const QuantitySorted& s = sharedFixture<QuantitySorted>(backend);
    int statements = 0;
    for (auto _ : state) {
        kv::StatementLog log;
        kv::ui::ListModel model;
        model.setColumns(s.list->columns());
        model.load(*s.list, s.rows);
        drawFirstRows(model);
        statements = int(log.statements().size());
        state.counters["rows_held"] = rowsHeld(model);
    }
    state.counters["statements"] = statements;
}
KV_BENCHMARK_BOTH(BM_ListFirstPageByQuantity).Unit(benchmark::kMillisecond);

// The next page while scrolling down, at the list's start and at its end.
void BM_ListNextPageAtStartByQuantity(benchmark::State& state, Backend backend) {
    nextPage(state, *sharedFixture<QuantitySorted>(backend).list, false, false);
}
KV_BENCHMARK_BOTH(BM_ListNextPageAtStartByQuantity).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListNextPageAtEndByQuantity(benchmark::State& state, Backend backend) {
    nextPage(state, *sharedFixture<QuantitySorted>(backend).list, true, false);
}
KV_BENCHMARK_BOTH(BM_ListNextPageAtEndByQuantity).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);

// Ctrl+End in a grid over the 200,000 rows, counted: the last row and the 30 above it drawn, as
// the grid shows them after the press (the list's run and count before it are not timed).
void ctrlEnd(benchmark::State& state, Backend backend, bool byName) {
    kv::Database& db = stockDb(backend);
    const kv::ListQuery q = orderedStockList(db, byName);
    const qint64 rows = q.count();
    int statements = 0;
    for (auto _ : state) {
        kv::ui::ListModel model;
        model.setColumns(q.columns());
        model.load(q, rows);
        kv::StatementLog log;
        QElapsedTimer t;
        t.start();
        for (int r = int(rows) - 1; r >= std::max(0, int(rows) - 31); --r)
            for (int c = 1; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
        state.SetIterationTime(msSince(t) / 1e3);
        statements = int(log.statements().size());
        state.counters["rows_held"] = rowsHeld(model);
    }
    state.counters["statements"] = statements;
}

void BM_ListCtrlEnd(benchmark::State& state, Backend backend) { ctrlEnd(state, backend, false); }
KV_BENCHMARK_BOTH(BM_ListCtrlEnd).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);
void BM_ListCtrlEndByName(benchmark::State& state, Backend backend) { ctrlEnd(state, backend, true); }
KV_BENCHMARK_BOTH(BM_ListCtrlEndByName).Iterations(10).UseManualTime().Unit(benchmark::kMillisecond);

// 库存查询 over the 200,000 stock rows, as its 查询 runs in the grid: the first page of the list
// read and its first rows drawn, which is what the user waits for (BM_StockQueryFirstRows); then
// the list counted with the money totals for the footer in one statement (BM_StockQuerySearch, the whole
// 查询; first_rows_ms is when its first rows were drawn). All rows, then a fuzzy name typed.
// Statements run, list statements, counts and rows held per search are counted too.
void stockQuery(benchmark::State& state, Backend backend, const kv::inventory::StockSearch& search, bool whole) {
    kv::Database& db = stockDb(backend);
    kv::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    kv::Session session(db, db, clock);
    const kv::inventory::StockQueryRules rules(session);
    double firstRowsMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        kv::StatementLog log;
        const kv::Filter f = kv::inventory::stockFilter(search);
        auto q = rules.stockQuery();
        q->setFilter(f);
        kv::ui::ListModel model;
        model.setColumns(q->columns());
        qint64 rows = model.loadUncounted(*q);
        drawFirstRows(model);
        firstRowsMs += double(t.nsecsElapsed()) / 1e6;
        if (whole) {
            // A long list is counted by the statement that sums its money, as the window does.
            const kv::inventory::StockTotals totals = rows < 0 ? rules.totals(f) : rules.totals(f, rows);
            if (rows < 0) {
                rows = totals.rows;
                model.setCount(rows);
            }
            benchmark::DoNotOptimize(totals);
            state.counters["rows"] = double(rows);
        }
        state.counters["rows_held"] = rowsHeld(model);
        state.counters["statements"] = log.statements().size();
        state.counters["list_queries"] = log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("ORDER BY")});
        state.counters["counts"] = log.count({QStringLiteral("count(")});
    }
    if (whole) state.counters["first_rows_ms"] = firstRowsMs / double(state.iterations());
}

kv::inventory::StockSearch fuzzyName() {
    kv::inventory::StockSearch s;
    s.ljmc = QStringLiteral("刹车");
    return s;
}

void BM_StockQueryFirstRows(benchmark::State& state, Backend backend) { stockQuery(state, backend, {}, false); }
KV_BENCHMARK_BOTH(BM_StockQueryFirstRows).Unit(benchmark::kMillisecond);

void BM_StockQueryFirstRowsFuzzyName(benchmark::State& state, Backend backend) { stockQuery(state, backend, fuzzyName(), false); }
KV_BENCHMARK_BOTH(BM_StockQueryFirstRowsFuzzyName).Unit(benchmark::kMillisecond);

void BM_StockQuerySearch(benchmark::State& state, Backend backend) { stockQuery(state, backend, {}, true); }
KV_BENCHMARK_BOTH(BM_StockQuerySearch).Unit(benchmark::kMillisecond);

void BM_StockQuerySearchFuzzyName(benchmark::State& state, Backend backend) { stockQuery(state, backend, fuzzyName(), true); }
KV_BENCHMARK_BOTH(BM_StockQuerySearchFuzzyName).Unit(benchmark::kMillisecond);

// Memory: the stock query run three times over all rows, each time read page by page to its
// last row (as holding PgDn); the rows the grid holds stay a few pages on both back ends, the
// program's resident size does not grow by the list each time, and each page is one statement
// read from the page above's sort key (none skips rows by OFFSET).
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_StockQueryScrolledThrough(benchmark::State& state, Backend backend) {
    kv::Database& db = stockDb(backend);
    kv::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    kv::Session session(db, db, clock);
    const kv::inventory::StockQueryRules rules(session);
    const long before = residentKb();
    long peak = before;
    int statements = 0, offsets = 0, pagesRead = 0;
    for (auto _ : state) {
        double held = 0;
        kv::StatementLog log;
        for (int run = 0; run < 3; ++run) {
            const kv::Filter f = kv::inventory::stockFilter({});
            auto q = rules.stockQuery();
            q->setFilter(f);
            kv::ui::ListModel model;
            model.setColumns(q->columns());
            qint64 rows = model.loadUncounted(*q);
            if (rows < 0) {
                rows = q->count();
                model.setCount(rows);
            }
            benchmark::DoNotOptimize(rules.totals(f, rows));
            // Down the list a page at a time, as a user holding PgDn does, to the end.
            for (int r = 0; r < rows; r += kv::ListPages::kPageRows) {
                benchmark::DoNotOptimize(model.data(model.index(r, 1), Qt::DisplayRole));
                held = std::max(held, rowsHeld(model));
            }
            pagesRead = model.pages()->pagesRead();
            peak = std::max(peak, residentKb());
        }
        state.counters["rows_held"] = held;
        statements = int(log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("ORDER BY")}));
        offsets = log.count({QStringLiteral("OFFSET")});
    }
    state.counters["pages_read_per_run"] = pagesRead;
    state.counters["list_statements"] = statements;
    state.counters["offset_statements"] = offsets;
    state.counters["rss_before_mb"] = double(before) / 1024.0;
    state.counters["rss_peak_growth_mb"] = double(peak - before) / 1024.0;
    state.counters["rss_growth_mb"] = double(residentKb() - before) / 1024.0;
}
KV_BENCHMARK_BOTH(BM_StockQueryScrolledThrough).Unit(benchmark::kMillisecond);

}  // namespace
