// A day's collection on a paced line: 16 HTs, one in each I/O box, each sending 20 files of 2 KB
// to the host and then receiving 5 files of 2 KB from it, served as the host serves them (poll
// until HTs connect, one job per HT, release the cycle, poll again). The whole run is set against
// the paced floor of the files' bytes (the payload's bits over the bit rate); then the line is
// polled idle (every box there, no HT) and the CPU the polling takes is measured.
//   tlkdrv_day_bench [--bps N] [--hts N] [--up N] [--down N] [--line-a N] [--idle-seconds N]
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "io_boxes.h"
#include "paced_relay.h"
#include "serial_port.h"
#include "test_support/temp_dir.h"
#include "tlkdrv.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kFileSize = 2048;

struct Options {
    int bitsPerSecond = 19200;
    int hts = 16;
    int up = 20;   // files each HT sends
    int down = 5;  // files the host sends each HT
    int linePrmA = 50;
    int idleSeconds = 30;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        int value = std::atoi(argv[i + 1]);
        if (option == "--bps") options.bitsPerSecond = value;
        if (option == "--hts") options.hts = value;
        if (option == "--up") options.up = value;
        if (option == "--down") options.down = value;
        if (option == "--line-a") options.linePrmA = value;
        if (option == "--idle-seconds") options.idleSeconds = value;
    }
    return options;
}

void writeFiles(const fs::path& folder, const std::string& prefix, int count,
                std::mt19937& generator) {
    fs::create_directories(folder);
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < count; ++i) {
        for (auto& byte : bytes) {
            byte = static_cast<char>(generator());
        }
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.DAT", prefix.c_str(), i);
        test_support::writeFile(folder / name, bytes);
    }
}

std::size_t filesIn(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

std::string htId(int box) {
    char id[16];
    std::snprintf(id, sizeof id, "HT%04d", box);
    return id;
}

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The HTs of the day in their boxes, played by the emulator on the relay's far side. The relay
// paces the line; the emulator itself writes as fast as it can.
class Boxes {
  public:
    Boxes(const PacedRelay& relay, std::vector<ht_emulator::HtPlan> hts) : hts_(std::move(hts)) {
        std::string error;
        port_ = tlkdrv::SerialPort::open(relay.htDevice(), line_, error);
        if (!port_) {
            std::fprintf(stderr, "cannot open the boxes' side: %s\n", error.c_str());
            std::exit(1);
        }
        thread_ = std::thread(
            [this] { ht_emulator::IoBoxes(*port_, line_, hts_, log_, stop_).run(false); });
    }
    ~Boxes() {
        stop_ = true;
        thread_.join();
    }

  private:
    tlkdrv::LineSettings line_;
    std::vector<ht_emulator::HtPlan> hts_;
    std::ostringstream log_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<tlkdrv::SerialPort> port_;
    std::thread thread_;
};

struct Collection {
    int jobsDone = 0;
    int jobsFailed = 0;
    int cycles = 0;
    double seconds = 0;
};

// Serves cycles until every HT has had both its jobs, as the host's run does.
Collection collect(int jobs, int boxCount, const fs::path& into, const fs::path& outbox) {
    Collection result;
    const std::string pattern = (outbox / "*.*").string();
    const auto start = Clock::now();
    while (result.jobsDone + result.jobsFailed < jobs) {
        int16_t count = 0;
        while (count <= 0) {
            int32_t value = 1;
            count = hst_polling(&value, static_cast<int16_t>(boxCount));
            if (count < 0) {
                std::fprintf(stderr, "polling failed: %d, error word 0x%04x\n", count,
                             static_cast<unsigned>(hst_geterrinf()));
                return result;
            }
        }
        ++result.cycles;
        std::vector<HstConnInfo> records(static_cast<std::size_t>(count));
        hst_getcinffirst(&records[0]);
        for (std::size_t i = 1; i < records.size(); ++i) {
            hst_getcinfnext(&records[i]);
        }
        for (HstConnInfo& record : records) {
            int16_t done = -1;
            if (record.jobKind == HST_JOB_HT_SENDS) {
                fs::path folder = into / std::string(record.htId, HST_ID_LENGTH);
                fs::create_directories(folder);
                std::string directory = folder.string();
                done = hst_filerecv(directory.data(), &record);
            } else if (record.jobKind == HST_JOB_HOST_SENDS) {
                std::string files = pattern;
                done = hst_filesend(files.data(), &record);
            }
            (done == HST_OK ? result.jobsDone : result.jobsFailed) += 1;
        }
        HstConnInfo empty{};
        hst_disconnect(1, &empty);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

// Polls the boxes, all there and empty, for the given time: the host's CPU (the polling thread)
// and the process's (the relay's and the emulator's threads as well).
void idlePolling(int seconds, int boxCount) {
    const double threadBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    long calls = 0;
    long found = 0;
    while (Clock::now() < end) {
        int32_t value = 1;
        found += hst_polling(&value, static_cast<int16_t>(boxCount)) > 0 ? 1 : 0;
        ++calls;
    }
    const double host = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadBefore;
    const double all = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    std::printf(
        "idle polling %d s, %d boxes: %ld calls, %ld found an HT; CPU of the polling thread "
        "%.2f %% of a core, of the whole process (relay and emulator included) %.2f %%\n",
        seconds, boxCount, calls, found, 100.0 * host / seconds, 100.0 * all / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    test_support::TempDir dir;
    std::mt19937 generator(11);
    const fs::path outbox = dir.path() / "host_out";
    writeFiles(outbox, "H", options.down, generator);
    std::vector<ht_emulator::HtPlan> hts;
    for (int box = 1; box <= options.hts; ++box) {
        const fs::path ht = dir.path() / htId(box);
        writeFiles(ht / "out", "U", options.up, generator);
        fs::create_directories(ht / "in");
        hts.push_back({box, htId(box), ht_emulator::HtJob::Send, ht / "out", {}});
        hts.push_back({box, htId(box), ht_emulator::HtJob::Receive, ht / "in", {}});
    }

    PacedRelay relay(options.bitsPerSecond);
    Boxes boxes(relay, hts);
    // The relay's threads set their ends up (which flushes them) as they start: a poll written
    // before that would be lost, and its box taken for absent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setenv(HST_ENV_PORT0, relay.hostDevice().c_str(), 1);
    HstLineParam param{4, 0, 0, 1, options.linePrmA, 3000, 3, 0, 0};
    if (hst_open(0, &param) != HST_OK) {
        std::fprintf(stderr, "cannot open the line\n");
        return 1;
    }
    hst_idtblclr();
    char any[] = HST_ANY_HT_ID;
    hst_idtbladd(any);

    const std::string loadBefore = bench_support::loadAverage();
    relay.resetCount();
    const Collection day = collect(2 * options.hts, options.hts, dir.path() / "host_in", outbox);
    const std::uint64_t wire = relay.wireBytes();
    const std::string loadAfter = bench_support::loadAverage();

    const auto payload = static_cast<double>(options.hts) * (options.up + options.down) * kFileSize;
    const double floor = payload * 10 / options.bitsPerSecond;
    const double wireTime = static_cast<double>(wire) * 10 / options.bitsPerSecond;
    std::printf("day's collection at %d bit/s, A=%04d: %d HTs x (%d up + %d down) x 2 KB\n",
                options.bitsPerSecond, options.linePrmA, options.hts, options.up, options.down);
    std::printf("  jobs done %d, failed %d, in %d cycles; files on the host %zu, on the HTs %zu\n",
                day.jobsDone, day.jobsFailed, day.cycles, filesIn(dir.path() / "host_in"), [&] {
                    std::size_t count = 0;
                    for (int box = 1; box <= options.hts; ++box) {
                        count += filesIn(dir.path() / htId(box) / "in");
                    }
                    return count;
                }());
    std::printf("  time %.1f s, floor %.1f s, time/floor %.3f\n", day.seconds, floor,
                day.seconds / floor);
    std::printf("  wire bytes / payload %.4f; the line busy %.1f s of the %.1f s (%.1f %%)\n",
                static_cast<double>(wire) / payload, wireTime, day.seconds,
                100.0 * wireTime / day.seconds);
    std::printf("  load before %s, after %s\n", loadBefore.c_str(), loadAfter.c_str());
    std::fflush(stdout);

    idlePolling(options.idleSeconds, options.hts);
    std::printf("  load after idle polling %s\n", bench_support::loadAverage().c_str());
    HstConnInfo empty{};
    hst_disconnect(1, &empty);
    hst_close();
    return day.jobsFailed == 0 && day.jobsDone == 2 * options.hts ? 0 : 1;
}
