// The sales statistics over 100,000 sales lines of 10,000 settled bills (a year of a busy shop, paid
// by four methods in turn):
// what the lines tab does on 查询 (the filter, the first rows fetched, the count with the footer
// sums in one statement, the sales/cost totals taken from those sums) for the whole year, one
// month, one customer and one payment method chosen exactly (a quarter of the bills: what
// comparing the kept method also without its blanks costs over a year), and the bill tab's list
// with its totals.
#include "benchdb.h"
#include "gridsearch.h"

#include "shell/clock.h"
#include "shell/session.h"
#include "stats/salesstats.h"
#include "text/searchcodes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBills = 10000;
constexpr int kLinesPerBill = 10;

struct Sales {
    BenchDb b;
    kv::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    kv::Session session{*b.db, *b.db, clock};
    explicit Sales(Backend backend) : b(backend) {
        kv::Database& db = *b.db;
        kv::Transaction tx(db);
        QSqlQuery h = db.prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_khzl (vm_dh, kd, vm_rq, wldw, wldw_ty, lxr, vm_fkfs, vm_ywy, kv_pjje, kv_cbj, kv_pjlr, kv_ysje, "
            "kv_sqje) VALUES (:dh, :kd, :rq, :w, :wt, '张三', :m, '小王', '500', '350', '150', '500', :q)"));
        QSqlQuery l = db.prepare(QStringLiteral(
            "INSERT INTO vm64_xsgl_xsd_kd (vm_dh, xh, kd, ljdh, ljdh_ty, ljmc, ljmc_ty, wbdm, sl, sxsj, sxsj_hj, kddj, kddj_hj, cbj, "
            "cbj_hj, kv_pjlr) VALUES (:dh, :xh, '1', :d, :dt, :m, :mt, :wb, '2', '25', '50', '25', '50', '17.5', '35', '15')"));
        const QDate first(2026, 1, 1);
        const QStringList methods{QStringLiteral("现金"), QStringLiteral("挂帐"), QStringLiteral("转帐"), QStringLiteral("微信")};
        for (int i = 0; i < kBills; ++i) {
            const QDate day = first.addDays(i % 348);
            const QString number = QStringLiteral("%1%2-%3")
                                       .arg(i % 20 == 0 ? QStringLiteral("BJ") : QStringLiteral("XS"), day.toString(QStringLiteral("yyyyMMdd")))
                                       .arg(i, 5, 10, QChar(u'0'));
            const QString customer = QStringLiteral("客户%1").arg(i % 400);
            h.bindValue(QStringLiteral(":dh"), number);
            h.bindValue(QStringLiteral(":kd"), i % 50 == 0 ? QStringLiteral("0") : QStringLiteral("1"));
            h.bindValue(QStringLiteral(":rq"), day.toString(QStringLiteral("yyyy-MM-dd")));
            h.bindValue(QStringLiteral(":w"), customer);
            h.bindValue(QStringLiteral(":wt"), kv::shortCode(customer));
            h.bindValue(QStringLiteral(":q"), i % 3 == 0 ? QStringLiteral("100") : QStringLiteral("0"));
            h.bindValue(QStringLiteral(":m"), methods[i % 4]);
            kv::Database::run(h);
            for (int j = 0; j < kLinesPerBill; ++j) {
                const int part = (i * 7 + j) % 5000;
                const QString code = QStringLiteral("P%1").arg(part, 5, 10, QChar(u'0'));
                const QString name = QStringLiteral("配件%1").arg(part);
                l.bindValue(QStringLiteral(":dh"), number);
                l.bindValue(QStringLiteral(":xh"), QString::number(j + 1));
                l.bindValue(QStringLiteral(":d"), code);
                l.bindValue(QStringLiteral(":dt"), QStringLiteral("@@") + code);
                l.bindValue(QStringLiteral(":m"), name);
                l.bindValue(QStringLiteral(":mt"), kv::shortCode(name));
                l.bindValue(QStringLiteral(":wb"), QStringLiteral("@@WB%1").arg(part));
                kv::Database::run(l);
            }
        }
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
    }
};

Sales& sales(Backend backend) { return sharedFixture<Sales>(backend); }

kv::stats::SalesStatsSearch searchCase(int which) {
    kv::stats::SalesStatsSearch s;
    switch (which) {
        case 0: break;  // the whole year
        case 1:
            s.from = QDate(2026, 11, 14);
            s.to = QDate(2026, 12, 14);
            break;
        case 2: s.partner = QStringLiteral("客户12"); break;  // a customer, fuzzy
        case 3:
            s.exact = true;
            s.partName = QStringLiteral("PJ123");  // a part by its pinyin initials
            break;
        case 4:
            s.exact = true;
            s.method = QStringLiteral("现金");
            break;
    }
    return s;
}

// The lines tab: filter, first rows, count with the footer sums, totals from the sums.
void BM_SalesStatsLines(benchmark::State& state, Backend backend) {
    Sales& s = sales(backend);
    const kv::stats::SalesStatsRules rules(s.session, kv::stats::SalesStatsKind::Sales);
    const kv::stats::SalesStatsSearch search = searchCase(int(state.range(0)));
    for (auto _ : state) {
        kv::StatementLog log;
        auto q = rules.linesQuery();
        const kv::Filter f = rules.lineFilter(search);
        q->setFilter(f);
        const GridSearch g = gridSearch(*q);
        benchmark::DoNotOptimize(kv::stats::SalesStatsRules::lineTotals(g.sums.value(QStringLiteral("sxsj_hj")),
                                                                         g.sums.value(QStringLiteral("cbj_hj"))));
        state.counters["statements"] = double(log.statements().size());
    }
}
KV_BENCHMARK_BOTH(BM_SalesStatsLines).DenseRange(0, 4).Unit(benchmark::kMillisecond);

// The bill tab over the same year: list, count with the footer sums, the parts/cost/profit totals from them.
void BM_SalesStatsBills(benchmark::State& state, Backend backend) {
    Sales& s = sales(backend);
    const kv::stats::SalesStatsRules rules(s.session, kv::stats::SalesStatsKind::Sales);
    const kv::stats::SalesStatsSearch search = searchCase(int(state.range(0)));
    for (auto _ : state) {
        kv::StatementLog log;
        auto q = rules.billsQuery();
        const kv::Filter f = rules.billFilter(search);
        q->setFilter(f);
        const GridSearch g = gridSearch(*q);
        benchmark::DoNotOptimize(kv::stats::BillTotals{g.sums.value(QStringLiteral("kv_pjje")), g.sums.value(QStringLiteral("kv_cbj")),
                                                       g.sums.value(QStringLiteral("kv_pjlr"))});
        state.counters["statements"] = double(log.statements().size());
    }
}
KV_BENCHMARK_BOTH(BM_SalesStatsBills).DenseRange(0, 2).Arg(4).Unit(benchmark::kMillisecond);

}  // namespace
