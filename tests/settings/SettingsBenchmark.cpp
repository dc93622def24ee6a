// Time to open (key derivation or the kept key, and the proving read), load and save the
// settings file.
#include "settings/DB.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "settings/PrefsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct BenchFile {
    QTemporaryDir dir;
    QString path = dir.path() + "/HarmoviaDb.pref";
    Prefs prefs;
    FirstMidiNoteManager manager;

    BenchFile()
    {
        manager.Init();
        SettingsDatabase db;
        DB_HV::DefineDatabase(db, prefs, path);
        DB_HV::RunMigrations(db);
    }
};

// keptKey: a private runtime folder keeps the derived key, as in a login's later launches;
// otherwise there is none and every open derives it.
void BM_Open(benchmark::State& state, bool keptKey)
{
    BenchFile file;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir privateRuntime;
    if (keptKey)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateRuntime.path()));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    for (auto _ : state) {
        SettingsDatabase db;
        benchmark::DoNotOptimize(DB::OpenZQDataBase(db, file.path).state);
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}
BENCHMARK_CAPTURE(BM_Open, key_derived, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, key_kept, true)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    BenchFile file;
    SettingsDatabase db;
    DB::OpenZQDataBase(db, file.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(PrefsStore::Load(db, file.prefs, file.manager).ok());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state)
{
    BenchFile file;
    SettingsDatabase db;
    DB::OpenZQDataBase(db, file.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(PrefsStore::Save(db, file.prefs).ok());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
