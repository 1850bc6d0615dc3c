// Search codes over many names, and numbering on big header tables.
#include "benchdb.h"

#include "shell/clock.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <benchmark/benchmark.h>

namespace {

// The digits of i pick the three parts and i % 97 the number at the end: i = 123 gives 火花塞, 刹车片,
// 滤清器 and 26. The sequence starts over after 97,000 names, so the last 3,000 of a list of 100,000
// repeat its first 3,000.
QStringList names(int n) {
    static const QString parts[] = {QStringLiteral("机油"), QStringLiteral("滤清器"), QStringLiteral("刹车片"),
                                    QStringLiteral("火花塞"), QStringLiteral("大众"), QStringLiteral("丰田"),
                                    QStringLiteral("前"), QStringLiteral("后"), QStringLiteral("左"), QStringLiteral("ABC")};
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << parts[i % 10] + parts[(i / 10) % 10] + parts[(i / 100) % 10] + QString::number(i % 97);
    return out;
}

void BM_ShortCode100k(benchmark::State& state) {
    const QStringList list = names(100000);
    for (auto _ : state)
        for (const QString& n : list) benchmark::DoNotOptimize(kv::shortCode(n));
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_ShortCode100k)->Unit(benchmark::kMillisecond);

void BM_WubiCode100k(benchmark::State& state, Backend backend) {
    BenchDb b(backend);
    // Built before the timed loop, so that the benchmark measures the look-ups and not the cost of
    // setting up the table.
    const kv::WubiTable wubi(*b.db);
    const QStringList list = names(100000);
    for (auto _ : state)
        for (const QString& n : list) benchmark::DoNotOptimize(wubi.code(n));
    state.SetItemsProcessed(state.iterations() * list.size());
}
KV_BENCHMARK_BOTH(BM_WubiCode100k).Unit(benchmark::kMillisecond);

// Reserving a number must cost the same whatever the size of the header table.
void BM_ReserveNumber(benchmark::State& state, Backend backend) {
    BenchDb b(backend);
    const int rows = int(state.range(0));
    {
        kv::Transaction tx(*b.db);
        QSqlQuery q = b.db->prepare(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh, kd) VALUES (:n, '1')"));
        for (int i = 0; i < rows; ++i) {
            // A day gets 100 numbers, so i = 250 falls on 3 January 2020 with the suffix 0051.
            // Even 100,000 rows end in September 2022, well before the login date below, so the
            // day being numbered has no rows at the start.
            const QDate day = QDate(2020, 1, 1).addDays(i / 100);
            q.bindValue(QStringLiteral(":n"), QStringLiteral("XS%1-%2").arg(kv::fmt::loginDate(day)).arg(i % 100 + 1, 4, 10, QChar(u'0')));
            kv::Database::run(q);
        }
        tx.commit();
    }
    // Clock and login date name the same fixed day, so the result does not depend on the day of
    // the run.
    kv::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    kv::Session s(*b.db, *b.db, clock);
    s.loginState().currentUser = QStringLiteral("admin");
    s.loginState().loginDate = QStringLiteral("20261214");
    for (auto _ : state) benchmark::DoNotOptimize(kv::reserveDocNumber(s, kv::DocKind::XS));
}
KV_BENCHMARK_BOTH(BM_ReserveNumber).Arg(1000).Arg(100000).Unit(benchmark::kMicrosecond);

void BM_ReservePurchaseOrderNumber(benchmark::State& state, Backend backend) {
    BenchDb b(backend);
    const int rows = int(state.range(0));
    {
        kv::Transaction tx(*b.db);
        QSqlQuery q = b.db->prepare(QStringLiteral("INSERT INTO vm64_dhgl_danju (vm_dh, kd) VALUES (:n, '1')"));
        for (int i = 0; i < rows; ++i) {
            // Here one day holds the whole table, while the benchmark above spreads its rows over
            // many days. The width of 4 is a minimum: row 10,000 becomes DH20200101-10000, and at
            // 100,000 rows the suffix reaches six digits.
            q.bindValue(QStringLiteral(":n"), QStringLiteral("DH20200101-%1").arg(i + 1, 4, 10, QChar(u'0')));
            kv::Database::run(q);
        }
        tx.commit();
    }
    kv::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    kv::Session s(*b.db, *b.db, clock);
    s.loginState().currentUser = QStringLiteral("admin");
    s.loginState().loginDate = QStringLiteral("20261214");
    for (auto _ : state) benchmark::DoNotOptimize(kv::reserveDocNumber(s, kv::DocKind::DH));
}
KV_BENCHMARK_BOTH(BM_ReservePurchaseOrderNumber).Arg(1000).Arg(100000).Unit(benchmark::kMicrosecond);

}  // namespace
