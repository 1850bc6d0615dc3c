// Exporting a long list to a workbook: the whole path from rows to a finished .xlsx file.
#include "excel/workbookwriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Rows made on the fly like a stock list: codes, Chinese names, amounts as texts, dates.
class StockRows : public kv::report::TableSource {
public:
    explicit StockRows(int rows) : rows_(rows) {}
    QList<kv::report::TableColumn> columns() const override {
        return {{QStringLiteral("零件编码"), 90}, {QStringLiteral("零件名称"), 160}, {QStringLiteral("车型"), 100},
                {QStringLiteral("产地"), 70},     {QStringLiteral("单位"), 40},      {QStringLiteral("库存数量"), 70},
                {QStringLiteral("成本价"), 80},   {QStringLiteral("销售价"), 80},    {QStringLiteral("库位"), 60},
                {QStringLiteral("入库日期"), 90}};
    }
    bool next() override { return ++row_ < rows_; }
    QString text(int c) const override {
        switch (c) {
        case 0: return QStringLiteral("LJ%1").arg(row_, 7, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("前刹车片总成（%1号）").arg(row_ % 500);
        case 2: return QStringLiteral("桑塔纳2000");
        case 3: return row_ % 3 ? QStringLiteral("国产") : QStringLiteral("进口");
        case 4: return QStringLiteral("个");
        case 5: return QString::number(row_ % 97);
        case 6: return QStringLiteral("%1.50").arg(row_ % 1000);
        case 7: return QStringLiteral("%1.00").arg(row_ % 1000 + 20);
        case 8: return QStringLiteral("A-%1").arg(row_ % 40);
        default: return QStringLiteral("2024-06-%1").arg(row_ % 28 + 1, 2, 10, QLatin1Char('0'));
        }
    }

private:
    int rows_;
    int row_ = -1;
};

long maxRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_WriteWorkbook(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const long rssBefore = maxRssKb();
    for (auto _ : state) {
        StockRows rows(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(kv::report::writeWorkbook(path, rows));
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["peak_rss_growth_MB"] = double(maxRssKb() - rssBefore) / 1024.0;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
// 50,000 rows x 10 columns is the target (under 3 s); 200,000 shows that memory does not grow with the rows.
BENCHMARK(BM_WriteWorkbook)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
