// A list's footer over 200,000 stock-in lines whose figures have five decimals (imported prices
// and their products): the count and two exact sums in one statement, as a list's search sums its
// footer, on both back ends.
#include "benchdb.h"

#include "db/amountsql.h"

#include <benchmark/benchmark.h>

namespace {

struct FiveDecimalLines {
    BenchDb b;
    explicit FiveDecimalLines(Backend backend) : b(backend) {
        kv::Transaction tx(*b.db);
        QSqlQuery q = b.db->prepare(
            QStringLiteral("INSERT INTO vm64_rkgl_rkd_kd (vm_dh, xh, ljdh, ljmc, kcsl, ckjj, jh_zje, lsjg_zje) VALUES (:h, :x, :d, '机油滤清器', "
                           ":s, :p, :a, :r)"));
        for (int i = 0; i < 200000; ++i) {
            // Five decimals, and now and then a figure of two or none, as a shop's lines mix them.
            const QString price = QStringLiteral("%1.%2").arg(1 + i % 300).arg(i * 7919 % 100000, 5, 10, QChar(u'0'));
            q.bindValue(QStringLiteral(":h"), QStringLiteral("RK20260101-%1").arg(i / 20, 4, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":x"), QString::number(i % 20 + 1));
            q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":s"), QString::number(1 + i % 9));
            q.bindValue(QStringLiteral(":p"), price);
            q.bindValue(QStringLiteral(":a"), i % 10 == 0 ? QStringLiteral("12.5") : price);
            q.bindValue(QStringLiteral(":r"), i % 7 == 0 ? QStringLiteral("20") : QStringLiteral("%1.%2").arg(i % 1000).arg(i % 99991, 5, 10, QChar(u'0')));
            kv::Database::run(q);
        }
        tx.commit();
        b.loaded();
    }
};

void BM_FooterFiveDecimals(benchmark::State& state, Backend backend) {
    kv::Database& db = *sharedFixture<FiveDecimalLines>(backend).b.db;
    for (auto _ : state) {
        const kv::amountsql::CountedSums s =
            kv::amountsql::countAndSum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), QString(), {},
                                       {{QStringLiteral("jh_zje"), QStringLiteral("进货金额")}, {QStringLiteral("lsjg_zje"), QStringLiteral("零售金额")}},
                                       {QStringLiteral("ljdh"), QStringLiteral("零件编码")});
        benchmark::DoNotOptimize(s.sums);
        state.counters["rows"] = double(s.rows);
    }
}
KV_BENCHMARK_BOTH(BM_FooterFiveDecimals).Unit(benchmark::kMillisecond);

}  // namespace
