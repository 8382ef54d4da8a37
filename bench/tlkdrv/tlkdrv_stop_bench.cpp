// How long the line library holds its caller: the longest hst_polling call (the longest gap between
// two turns of the host's event loop) while 16 boxes are configured and 2 answer, and the time from
// hst_stopreq to the end of the call under way, while polling, in a transfer and under a line
// that sends junk. The HT emulator plays the boxes over a pseudo-terminal pair, unpaced.
//   tlkdrv_stop_bench [--seconds N] [--stops N]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "emulated_line.h"
#include "io_boxes.h"
#include "pty_pair.h"
#include "test_support/temp_dir.h"
#include "tlkdrv.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// When the last stop request was made, for calls that time their own part of the stop.
std::atomic<Clock::time_point> lastStop;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The boxes on the far end of a fresh pseudo-terminal pair, which the line library is pointed at;
// paced: see EmulatedBoxes.
class Boxes {
  public:
    explicit Boxes(std::vector<ht_emulator::HtPlan> hts, bool paced = false)
        : boxes_(pty_, std::move(hts), paced) {
        setenv(HST_ENV_PORT0, pty_.device().c_str(), 1);
    }

  private:
    tlkdrv::PtyPair pty_;
    bench_support::EmulatedBoxes boxes_;
};

void open(int linePrmA) {
    HstLineParam param{4, 0, 0, 1, linePrmA, 3000, 3, 0, 0};
    if (hst_open(0, &param) != HST_OK) {
        std::fprintf(stderr, "cannot open the line\n");
        std::exit(1);
    }
    hst_idtblclr();
    char any[] = HST_ANY_HT_ID;
    hst_idtbladd(any);
}

// Polls for the given time; the longest call and the number of calls.
void longestPollCall(int linePrmA, int seconds, const fs::path& folder) {
    Boxes boxes({{3, "HT0003", ht_emulator::HtJob::End, folder, {}},
                 {9, "HT0009", ht_emulator::HtJob::End, folder, {}}});
    open(linePrmA);
    std::vector<double> durations;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    int found = 0;
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        auto start = Clock::now();
        int32_t value = 1;
        int16_t result = hst_polling(&value, 16);
        durations.push_back(msSince(start));
        found += result > 0 ? 1 : 0;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    hst_close();
    std::sort(durations.begin(), durations.end());
    auto cpu = [](const rusage& r) {
        return r.ru_utime.tv_sec + r.ru_stime.tv_sec +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    std::printf("polling A=%04d: CPU %.1f %% of a core (host and emulator threads together)\n",
                linePrmA, 100.0 * (cpu(after) - cpu(before)) / seconds);
    std::printf(
        "polling A=%04d %ds: %zu calls, 99th percentile %.1f ms, longest %.1f ms, "
        "%d sweeps found the 2 HTs\n",
        linePrmA, seconds, durations.size(), durations[durations.size() * 99 / 100],
        durations.back(), found);
}

// Stops the call that `call` makes after `after`; the times from the stop to its end.
template <typename Call>
std::vector<double> stopTimes(int count, std::chrono::milliseconds after, Call call) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        Clock::time_point stopped;
        std::thread stopper([&] {
            std::this_thread::sleep_for(after + std::chrono::milliseconds(37 * i % 200));
            stopped = Clock::now();
            lastStop = stopped;
            hst_stopreq();
        });
        int16_t result = call();
        double ms = msSince(stopped);
        stopper.join();
        if (result == HST_STOPPED) {
            times.push_back(ms);
        }
    }
    return times;
}

void report(const char* what, std::vector<double> times, int tries) {
    if (times.empty()) {
        std::printf("%s: none of %d tries\n", what, tries);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %zu of %d, median %.2f ms, longest %.2f ms\n", what, times.size(), tries,
                times[times.size() / 2], times.back());
}

int16_t pollUntilStopped() {
    int16_t result = 0;
    while (result >= 0) {
        int32_t value = 1;
        result = hst_polling(&value, 16);
    }
    return result;
}

void stopWhilePolling(int stops, const fs::path& folder) {
    Boxes boxes({{3, "HT0003", ht_emulator::HtJob::End, folder, {}}});
    open(300);
    hst_idtblclr();
    char nobody[] = "NOBODY";
    hst_idtbladd(nobody);
    report("stop while polling (A=0300)",
           stopTimes(stops, std::chrono::milliseconds(300), pollUntilStopped), stops);
    hst_close();
}

void stopInTransfer(int stops, const fs::path& folder) {
    fs::create_directories(folder / "out");
    std::mt19937 generator(3);
    std::string bytes(200000, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(generator());
    std::ofstream(folder / "out" / "BIG.DAT", std::ios::binary) << bytes;
    std::vector<ht_emulator::HtPlan> hts;
    for (int i = 0; i < stops; ++i) {
        hts.push_back({1, "HT0001", ht_emulator::HtJob::Send, folder / "out", {}});
    }
    Boxes boxes(hts, true);
    open(50);
    fs::create_directories(folder / "in");
    std::string into = (folder / "in").string();
    std::vector<double> transfers;
    std::vector<double> releases;
    report("stop in a transfer, to the end of hst_disconnect",
           stopTimes(stops, std::chrono::milliseconds(300),
                     [&] {
                         HstConnInfo info{};
                         int16_t count = 0;
                         while (count <= 0) {
                             int32_t value = 1;
                             count = hst_polling(&value, 1);
                         }
                         hst_getcinffirst(&info);
                         int16_t result = hst_filerecv(into.data(), &info);
                         if (result == HST_STOPPED) {
                             transfers.push_back(msSince(lastStop.load()));
                         }
                         auto start = Clock::now();
                         HstConnInfo empty{};
                         hst_disconnect(1, &empty);
                         releases.push_back(msSince(start));
                         return result;
                     }),
           stops);
    report("stop in a transfer, to the end of hst_filerecv", transfers, stops);
    report("release after the stopped transfer (hst_disconnect)", releases, stops);
    hst_close();
}

void stopUnderJunk(int stops) {
    tlkdrv::PtyPair pty;
    setenv(HST_ENV_PORT0, pty.device().c_str(), 1);
    const bench_support::LineNoise junk(pty);
    open(300);
    report("stop under a junk stream (A=0300)",
           stopTimes(stops, std::chrono::milliseconds(300), pollUntilStopped), stops);
    hst_close();
}

}  // namespace

int main(int argc, char** argv) {
    const auto [seconds, stops] = bench_support::stopOptions(argc, argv, 20);
    test_support::TempDir dir;
    longestPollCall(50, seconds, dir.path() / "ht");
    longestPollCall(300, seconds, dir.path() / "ht");
    stopWhilePolling(stops, dir.path() / "ht");
    stopInTransfer(stops, dir.path());
    stopUnderJunk(stops);
    return 0;
}
