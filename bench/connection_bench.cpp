// Opening a connection while another one to the same file is open: the shared handle
// means no second key derivation. Compare with the first open of a file.
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct BenchDb {
    QTemporaryDir tmp;
    QString path;
    BenchDb() {
        path = QDir(tmp.path()).filePath("data.mdb");
        testsupport::makeDatabase(path);
    }
};

void BM_OpenWhileOneIsOpen(benchmark::State& state) {
    BenchDb d;
    clsDBConnection keep(d.path);
    for (auto _ : state) {
        clsDBConnection c(d.path);
        benchmark::DoNotOptimize(c.rConnection().isOpen());
    }
}
BENCHMARK(BM_OpenWhileOneIsOpen)->Unit(benchmark::kMicrosecond);

void BM_FirstOpen(benchmark::State& state) {
    BenchDb d;
    for (auto _ : state) {
        clsDBConnection c(d.path);
        benchmark::DoNotOptimize(c.rConnection().isOpen());
    }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int otherDesk(const QString& path);

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--other-desk") == 0) return otherDesk(QString::fromLocal8Bit(argv[2]));
    // Some benchmarks make windows; they need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
