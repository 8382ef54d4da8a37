// Loading a full list (500,001 lines of Korean and ASCII messages) into the
// table, beside a plain read of the same file; WriteLog per call beside the
// bare open/append/close it has to make.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sendrik/list_loader.h"
#include "sendrik/run_events.h"
#include "sendrik/send_run.h"
#include "sendrik/sendrik_common.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The benchmarks share one generated list file and one RunState, both held by Fixture, and the
// loads also share the global SMSTable. BM_PlainRead only counts newlines in the file, which sets
// the floor for LoadFullList; that function does the work of both load benchmarks, with the total
// log off and on. The logging pair appends to files of its own in the same folder and removes them
// afterwards. Peak memory is a figure for the whole process, so it depends on which benchmarks ran
// before.
const std::vector<std::string> kMessages = {
    "[배송안내] 고객님, 주문하신 상품이 오늘 발송되었습니다. 송장번호를 확인해 주세요.",
    "Your verification code is 482913. It expires in 5 minutes.",
    "안녕하세요 고객님, 이번 달 요금은 32,500원입니다.",
    "Reminder: appointment on Monday 10:30, reply Y to confirm, N to cancel",
    "[알림] 적립금 1,000점이 지급되었습니다. 감사합니다.",
};

// The list and its log folder, made once per process in a folder of its own.
struct ListFixture {
    ListFixture() {
        std::ofstream list(directory + "/sms.txt", std::ios::binary);
        for (int i = 0; i < sendrik::SmsTable::kCapacity; ++i) {
            list << (i % 2 ? "홍길동" : "Customer ") << i << ",010-" << 1000 + i % 9000 << '-'
                 << 1000 + i % 7919 << ",02-555-" << 1000 + i % 8999 << ','
                 << kMessages[static_cast<std::size_t>(i) % kMessages.size()] << "\r\n";
        }
        state.WorkingDirectory = directory;
        state.Options.ListFileName = "sms.txt";
        state.Settings.FileAppend = false;
        sendrik::PrepareLogs(state);
    }

    test_support::TempDir folder;
    // Has to stay below folder: members are initialised in declaration order, and this one reads
    // folder's path.
    std::string directory = folder.path().string();
    sendrik::RunState state;
};

ListFixture& Fixture() {
    // Built on the first call. Each benchmark calls this before its timed loop, so writing the
    // list is not measured.
    static ListFixture fixture;
    return fixture;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void ReportLines(benchmark::State& state, std::int64_t lines) {
    // lines is the total over all iterations; kIsRate makes the library divide it by the measured
    // time.
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_PlainRead(benchmark::State& state) {
    const std::string path = Fixture().directory + "/sms.txt";
    std::vector<char> buffer(1 << 20);
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // A read of 0 bytes ends the loop. The last block is counted only up to read, since the
        // rest of the buffer can still hold older data.
        for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
            for (std::size_t i = 0; i < read; ++i) {
                lines += buffer[i] == '\n';
            }
        }
        std::fclose(file);
    }
    ReportLines(state, lines);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void LoadFullList(benchmark::State& state, bool totalLog) {
    ListFixture& fixture = Fixture();
    fixture.state.Settings.TotalLog = totalLog;
    fixture.state.Logs.TotalLog = totalLog;
    sendrik::IRunEvents nobodyWatches;
    std::int64_t lines = 0;
    for (auto _ : state) {
        if (totalLog) {
            state.PauseTiming();
            // A fresh run of the same list, so the last one lets go of the list first.
            fixture.state.ListLock = {};
            sendrik::PrepareLogs(fixture.state);
            state.ResumeTiming();
        }
        sendrik::LoadList(fixture.state, fixture.state.Logs, fixture.state.Table, nobodyWatches);
        lines += fixture.state.Table.EntryCount();
    }
    if (fixture.state.Table.EntryCount() != sendrik::SmsTable::kCapacity) {
        state.SkipWithError("the list did not load whole");
    }
    ReportLines(state, lines);
}

void BM_LoadList_TotalLogOff(benchmark::State& state) {
    LoadFullList(state, false);
}
BENCHMARK(BM_LoadList_TotalLogOff)->Unit(benchmark::kMillisecond);

void BM_LoadList_TotalLogOn(benchmark::State& state) {
    LoadFullList(state, true);
}
BENCHMARK(BM_LoadList_TotalLogOn)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteLog(benchmark::State& state) {
    const std::string& folder = Fixture().directory;
    const std::string text = "전송된 문자열 : 홍길동 01012345678  025551234  " + kMessages[0];
    for (auto _ : state) {
        sendrik::WriteLog(4, folder, "writelog.Log", text);
    }
    // The library may call this function several times while it settles the iteration count;
    // removing the file lets each call start without old lines.
    fs::remove(folder + "/writelog.Log");
}
BENCHMARK(BM_WriteLog);

// The floor: the three syscalls one WriteLog call needs, with a line of the
// same length.
void BM_OpenAppendClose(benchmark::State& state) {
    const std::string path = Fixture().directory + "/floor.Log";
    // Formatted once, outside the loop, so that the floor holds no cost of stamping or formatting.
    const std::string line =
        sendrik::FormatLogLine(4, sendrik::LocalLogStamp(),
                               "전송된 문자열 : 홍길동 01012345678  025551234  " + kMessages[0]);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
        benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
        ::close(fd);
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenAppendClose);

}  // namespace

BENCHMARK_MAIN();
