#pragma once

#include "db/database.h"
#include "db/error.h"
#include "support/scratchdb.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// Every benchmark that works on a database runs on both back ends: "/sqlite" on a copy of the
// template file, and "/server" on a fresh database of the shop's server (only when
// KV_BENCH_SERVER is set; PGHOST, PGPORT, PGUSER and ~/.pgpass name the server).
enum class Backend { Sqlite, Server };

inline bool serverBenchmarks() { return !qEnvironmentVariableIsEmpty("KV_BENCH_SERVER"); }

// A fresh database for a benchmark: a copy of the template file, or a server database cloned
// from one made from the schema files and dropped when this goes.
struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<kv::test::ServerScratchDb> server;
    std::unique_ptr<kv::Database> db;

    explicit BenchDb(Backend backend = Backend::Sqlite) {
        if (backend == Backend::Server) {
            server = std::make_unique<kv::test::ServerScratchDb>(QStringLiteral("kvb"));
            db = server->open();
            return;
        }
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(kv::test::templatePath(), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db = kv::Database::open(path);
    }
    // After a big load. The server gathers its planner's figures by itself some time later;
    // gathered now, the figures do not depend on when that happens.
    void loaded() {
        if (server) db->exec(QStringLiteral("ANALYZE"));
    }
    ~BenchDb() {
        db.reset();
        server.reset();
    }
};

// Data that several benchmarks share (a big stock table filled once per back end) lives until
// the end of the run, when main() lets it go: the server's databases are dropped then, while
// the program can still talk to the server.
std::vector<std::shared_ptr<void>>& keptFixtures();

template <class T, class... A>
T& keepFixture(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    keptFixtures().push_back(p);
    return *p;
}

// One fixture of type T per back end, made on first use.
template <class T>
T& sharedFixture(Backend backend) {
    static T* made[2] = {nullptr, nullptr};
    T*& p = made[int(backend)];
    if (!p) p = &keepFixture<T>(backend);
    return *p;
}

// A benchmark registered once per back end; the settings apply to both twins.
class Twins {
public:
    template <class F>
    Twins(const char* name, F fn) {
        add(name, "/sqlite", fn, Backend::Sqlite);
        if (serverBenchmarks()) add(name, "/server", fn, Backend::Server);
    }
    Twins& Arg(int64_t a) { return each([&](auto* b) { b->Arg(a); }); }
    Twins& Args(const std::vector<int64_t>& a) { return each([&](auto* b) { b->Args(a); }); }
    Twins& DenseRange(int64_t from, int64_t to) { return each([&](auto* b) { b->DenseRange(from, to); }); }
    Twins& Unit(benchmark::TimeUnit u) { return each([&](auto* b) { b->Unit(u); }); }
    Twins& Iterations(int64_t n) { return each([&](auto* b) { b->Iterations(n); }); }
    Twins& UseManualTime() { return each([&](auto* b) { b->UseManualTime(); }); }

private:
    template <class F>
    void add(const char* name, const char* suffix, F fn, Backend backend) {
        twins_.push_back(benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), [fn, backend](benchmark::State& state) {
            try {
                fn(state, backend);
            } catch (const kv::Error& e) {
                state.SkipWithError(qPrintable(e.message()));
            }
        }));
    }
    template <class G>
    Twins& each(G g) {
        for (auto* b : twins_) g(b);
        return *this;
    }
    std::vector<benchmark::internal::Benchmark*> twins_;
};

#define KV_BENCH_CONCAT2(a, b) a##b
#define KV_BENCH_CONCAT(a, b) KV_BENCH_CONCAT2(a, b)
// KV_BENCHMARK_BOTH(BM_X).Unit(benchmark::kMillisecond);  ->  BM_X/sqlite and BM_X/server
#define KV_BENCHMARK_BOTH(fn) [[maybe_unused]] static const Twins KV_BENCH_CONCAT(kv_twins_, __LINE__) = Twins(#fn, fn)
