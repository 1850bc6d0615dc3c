/*
 * Runs the registered benchmarks, then drops the fixtures kept between them before main returns,
 * while the QCoreApplication that Qt's database drivers rely on still exists.
 */
#include "benchdb.h"
#include "shell/passwords.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

std::vector<std::shared_ptr<void>>& keptFixtures() {
    static std::vector<std::shared_ptr<void>> kept;
    return kept;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv::passwords::useMinimumCost(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keptFixtures().clear();
    return 0;
}
