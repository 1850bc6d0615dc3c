// The customer list and the parts catalogue over 100,000 rows, filtered fuzzily through the
// rules the screens use, against the same statements written by hand.
#include "benchdb.h"

#include "db/listquery.h"
#include "masterdata/partnamelookup.h"
#include "masterdata/partnerfile.h"
#include "masterdata/partscatalogue.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "text/searchcodes.h"

#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// Both tables take their names from this list by i % 10, so it must keep at least ten entries. The
// searches below depend on 汽配城 and 机油滤清器 being among them.
const QString kNames[] = {QStringLiteral("汽配城"), QStringLiteral("修理厂"), QStringLiteral("运输公司"), QStringLiteral("出租车队"),
                          QStringLiteral("机油滤清器"), QStringLiteral("刹车片"), QStringLiteral("火花塞"), QStringLiteral("空气滤芯"),
                          QStringLiteral("正时皮带"), QStringLiteral("雨刮片")};

// One database with both tables filled, shared by the benchmarks below. The session is given the
// database and the clock, so it is declared after them and destroyed first.
struct MasterBench {
    BenchDb b;
    kv::Clock clock;
    std::unique_ptr<kv::Session> session;
    explicit MasterBench(Backend backend) : b(backend) {
        session = std::make_unique<kv::Session>(*b.db, *b.db, clock);
        session->reloadSettings();
        // One transaction spans the 200,000 inserts, 100,000 into each table; without it every
        // insert would be committed by itself and loading would take far longer.
        kv::Transaction tx(*b.db);
        QSqlQuery c = b.db->prepare(QStringLiteral(
            "INSERT INTO kv_khgl_khda (khmc, khmc_ty, wbdm, khdm, lxr, lxr_ty, lxdh, gsdz, khlb, tzwl, bz) "
            "VALUES (:m, :t, :w, :d, :l, :lt, :p, :a, :k, '否', '')"));
        QSqlQuery p = b.db->prepare(QStringLiteral(
            "INSERT INTO vm64_ljzldy (ljdh, ljmc, ljmc_ty, wbdm, cx, cd, dw, ckjj, lsjg, pfjg, tbjg, kcsl) "
            "VALUES (:d, :m, :t, :w, :c, '国产', '个', :j, :l, :l, :l, '0')"));
        for (int i = 0; i < kRows; ++i) {
            // Row 1234 becomes 机油滤清器237. Since 10 and 997 share no factor, the names repeat only
            // after 9,970 rows, so each name stands on about ten rows of a table.
            const QString name = kNames[i % 10] + QString::number(i % 997);
            const QString code = kv::shortCode(name);
            // A made-up code holding only W and digits after the marker: the letters searched for
            // below cannot match it, so hits come from the name or its short code, though the
            // column is still compared.
            const QString wubi = QStringLiteral("@@W") + QString::number(i % 997);
            c.bindValue(QStringLiteral(":m"), name);
            c.bindValue(QStringLiteral(":t"), code);
            c.bindValue(QStringLiteral(":w"), wubi);
            c.bindValue(QStringLiteral(":d"), QStringLiteral("K%1").arg(i, 6, 10, QChar(u'0')));
            c.bindValue(QStringLiteral(":l"), QStringLiteral("联系人%1").arg(i % 50));
            c.bindValue(QStringLiteral(":lt"), QStringLiteral("@@LXR%1").arg(i % 50));
            c.bindValue(QStringLiteral(":p"), QStringLiteral("138%1").arg(i, 8, 10, QChar(u'0')));
            c.bindValue(QStringLiteral(":a"), QStringLiteral("北京市朝阳区%1号").arg(i % 300));
            c.bindValue(QStringLiteral(":k"), i % 2 ? QStringLiteral("零售客户") : QStringLiteral("单位客户"));
            kv::Database::run(c);
            p.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')));
            p.bindValue(QStringLiteral(":m"), name);
            p.bindValue(QStringLiteral(":t"), code);
            p.bindValue(QStringLiteral(":w"), wubi);
            p.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 37));
            // Cost runs from 10.5 to 99.5 and the price bound below from 15 to 104, so the price
            // stays 4.5 above cost. Row 95 has a cost of 15.5 and a price of 20, which the one
            // placeholder :l puts into three columns.
            p.bindValue(QStringLiteral(":j"), QString::number(10 + i % 90) + QStringLiteral(".5"));
            p.bindValue(QStringLiteral(":l"), QString::number(15 + i % 90));
            kv::Database::run(p);
        }
        tx.commit();
        b.loaded();
    }
};

// The benchmarks share these rows and only read them; one that wrote to the tables would change
// what the later ones measure.
MasterBench& bench(Backend backend) { return sharedFixture<MasterBench>(backend); }

// Reads column 1 as text so that a value is really fetched from every row, and counts the rows
// where it is not empty. In the hand-written statements column 1 is the customer or part code,
// which the fixture fills on every row, so there the result equals the number of matches.
int readAll(QSqlQuery& r) {
    int n = 0;
    while (r.next()) n += r.value(1).toString().size() > 0;
    return n;
}

// The customer list as a query runs it: count and every matching row.
void BM_CustomerListFuzzy(benchmark::State& state, Backend backend) {
    kv::PartnerFileRules rules(*bench(backend).session, kv::PartnerKind::Customer);
    kv::PartnerFilter f;
    // The pinyin initials of 汽配城, the name given to every tenth row.
    f.khmc = QStringLiteral("qpc");
    for (auto _ : state) {
        // The query is made anew in each pass, so building its SQL and filter is timed along with
        // running it.
        auto q = rules.listQuery(false);
        q->setFilter(kv::PartnerFileRules::filter(f));
        benchmark::DoNotOptimize(q->count());
        QSqlQuery r = q->run();
        state.counters["rows"] = readAll(r);
    }
}
KV_BENCHMARK_BOTH(BM_CustomerListFuzzy).Unit(benchmark::kMillisecond);

void BM_CustomerListDirectSql(benchmark::State& state, Backend backend) {
    kv::Database& db = *bench(backend).b.db;
    const kv::Params p{{QStringLiteral("a"), QStringLiteral("%qpc%")}};
    // The three columns share one pattern with a wildcard at both ends, so an ordinary index on
    // them cannot narrow the search and the rows have to be scanned.
    const QString where = QStringLiteral(
        " FROM kv_khgl_khda WHERE (khmc_ty LIKE :a ESCAPE '\\' OR khmc LIKE :a ESCAPE '\\' OR wbdm LIKE :a ESCAPE '\\')");
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*)") + where, p));
        QSqlQuery r = db.prepare(QStringLiteral("SELECT id, khdm, khmc, lxr, lxdh, gsdz, khlb, tzwl, bz") + where +
                                     QStringLiteral(" ORDER BY id ASC"),
                                 p);
        kv::Database::run(r);
        state.counters["rows"] = readAll(r);
    }
}
KV_BENCHMARK_BOTH(BM_CustomerListDirectSql).Unit(benchmark::kMillisecond);

// The catalogue list: count, the footer sum of the cost prices and every matching row.
void BM_CatalogueListFuzzy(benchmark::State& state, Backend backend) {
    kv::PartsCatalogueRules rules(*bench(backend).session);
    kv::CatalogueFilter f;
    // The first four initials of 机油滤清器, so the search text is shorter than the full code.
    f.ljmc = QStringLiteral("jylq");
    for (auto _ : state) {
        auto q = rules.listQuery();
        q->setFilter(kv::PartsCatalogueRules::filter(f));
        benchmark::DoNotOptimize(q->count());
        benchmark::DoNotOptimize(q->sum(QStringLiteral("ckjj")));
        QSqlQuery r = q->run();
        state.counters["rows"] = readAll(r);
    }
}
KV_BENCHMARK_BOTH(BM_CatalogueListFuzzy).Unit(benchmark::kMillisecond);

void BM_CatalogueListDirectSql(benchmark::State& state, Backend backend) {
    kv::Database& db = *bench(backend).b.db;
    // Unlike the customer statement, wbdm gets a pattern of its own, tied to the start of the code
    // by the @@ marker; name and short code are still searched anywhere in the text.
    const kv::Params p{{QStringLiteral("a"), QStringLiteral("%jylq%")}, {QStringLiteral("w"), QStringLiteral("@@jylq%")}};
    const QString where = QStringLiteral(
        " FROM vm64_ljzldy WHERE (ljmc_ty LIKE :a ESCAPE '\\' OR ljmc LIKE :a ESCAPE '\\' OR wbdm LIKE :w ESCAPE '\\')");
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT count(*)") + where, p));
        // Each cost is turned into whole ten-thousandths before adding, 10.5 into 105000, so that
        // the sum is exact and gathers no floating-point error. The result is therefore 10,000
        // times the amount.
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT SUM(CAST(ROUND(CAST(ckjj AS REAL) * 10000) AS INTEGER))") + where, p));
        // Prices are stored as text of varying form, so they are brought to two decimals here:
        // 10.5 is returned as 10.50 and 20 as 20.00. This formatting is part of the time measured.
        QSqlQuery r = db.prepare(
            QStringLiteral("SELECT id, ljdh, ljmc, cx, cd, dw, printf('%.2f', CAST(ckjj AS REAL)) AS ckjj, "
                           "printf('%.2f', CAST(lsjg AS REAL)) AS lsjg, printf('%.2f', CAST(pfjg AS REAL)) AS pfjg, "
                           "printf('%.2f', CAST(tbjg AS REAL)) AS tbjg, bz") +
                where + QStringLiteral(" ORDER BY id DESC"),
            p);
        kv::Database::run(r);
        state.counters["rows"] = readAll(r);
    }
}
KV_BENCHMARK_BOTH(BM_CatalogueListDirectSql).Unit(benchmark::kMillisecond);

// What the grid shows first: the count and one block of rows, not the whole result.
void BM_CatalogueListFirstPage(benchmark::State& state, Backend backend) {
    kv::PartsCatalogueRules rules(*bench(backend).session);
    kv::CatalogueFilter f;
    f.ljmc = QStringLiteral("jylq");
    for (auto _ : state) {
        auto q = rules.listQuery();
        q->setFilter(kv::PartsCatalogueRules::filter(f));
        benchmark::DoNotOptimize(q->count());
        QSqlQueryModel model;
        q->fill(model);
        // Counts the rows the model has taken in so far, not the matches. SQLite's driver reports
        // no result size, so Qt's model reads in blocks and can hold fewer rows than the count
        // above found.
        state.counters["rows_fetched"] = model.rowCount();
    }
}
KV_BENCHMARK_BOTH(BM_CatalogueListFirstPage).Unit(benchmark::kMillisecond);

// The part-name look-up over the catalogue as the user types two initials.
void BM_PartNameLookupFuzzy(benchmark::State& state, Backend backend) {
    for (auto _ : state) {
        const QStringList names = kv::partNames(*bench(backend).b.db, kv::PartNameSource::Catalogue, false, QStringLiteral("jy"));
        state.counters["names"] = names.size();
    }
}
KV_BENCHMARK_BOTH(BM_PartNameLookupFuzzy).Unit(benchmark::kMillisecond);

}  // namespace
