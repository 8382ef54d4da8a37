// Memory of loading a list whose first line is 300 MiB long, in a process of
// its own so that no other benchmark's peak hides it: reading keeps a bounded
// part of a line, so the peak must stay far below the line's length.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "sendrik/list_loader.h"
#include "sendrik/run_events.h"
#include "sendrik/send_run.h"
#include "test_support/temp_dir.h"

namespace {

constexpr std::size_t kLineMegabytes = 300;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LoadList_300MiBLine(benchmark::State& state) {
    test_support::TempDir folder;
    {
        std::ofstream list(folder.path() / "sms.txt", std::ios::binary);
        list << "name,010-1234-5678,02-555-0100,";
        const std::string megabyte(1 << 20, 'z');
        for (std::size_t i = 0; i < kLineMegabytes; ++i) list << megabyte;
        list << "\nnext,010-1,02,second line\n";
    }
    sendrik::RunState run;
    run.WorkingDirectory = folder.path().string();
    run.Options.ListFileName = "sms.txt";
    run.Settings.TotalLog = false;
    sendrik::PrepareLogs(run);
    sendrik::IRunEvents nobodyWatches;
    const double before = PeakMegabytes();
    for (auto _ : state) {
        sendrik::LoadList(run, run.Logs, run.Table, nobodyWatches);
    }
    if (run.Table.EntryCount() != 2) state.SkipWithError("the list did not load");
    state.counters["line_MB"] = static_cast<double>(kLineMegabytes) * 1.048576;
    state.counters["peak_rss_MB_before"] = before;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LoadList_300MiBLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
