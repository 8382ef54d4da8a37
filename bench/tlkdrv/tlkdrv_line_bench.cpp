// Wire bytes per payload byte and transfer time against the paced floor (payload bits over the
// bit rate) for one 5 MB file and for 200 files of 2 KB, HT to host: our library (hst_filerecv
// against the HT emulator) and lrzsz (sb -k to rb) over the same paced relay.
//   tlkdrv_line_bench [--bps N] [--only ours|lrzsz] [--large-mb N] [--small-count N]
// A count of 0 leaves that case out.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "io_boxes.h"
#include "paced_relay.h"
#include "serial_port.h"
#include "test_support/line_program.h"
#include "tlkdrv.h"

namespace fs = std::filesystem;

namespace {

// Starts out as a failed run: a run that never gets its line open returns these zeros, and
// report() prints it as FAILED.
struct Figures {
    double seconds = 0;
    std::uint64_t wireBytes = 0;
    bool ok = false;
};

// Fills the folder with files named f0000.dat upwards and returns their total size, the payload
// that the figures are measured against. The generator's seed is fixed, so the same count and size
// give the same bytes in every run of the benchmark.
std::uint64_t writeFiles(const fs::path& folder, int count, std::size_t size) {
    fs::create_directories(folder);
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (int i = 0; i < count; ++i) {
        for (auto& byte : bytes) {
            byte = static_cast<char>(generator());
        }
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.dat", i);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any sender reads it.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    return static_cast<std::uint64_t>(count) * size;
}

// Plays both ends in this process: a thread runs the emulator with one sending HT on the relay's
// HT end, while the calling thread acts as the host through the hst_ calls.
Figures runOurs(PacedRelay& relay, const fs::path& from, const fs::path& into) {
    tlkdrv::LineSettings line;  // the relay paces; the emulator itself runs unpaced
    std::string error;
    auto port = tlkdrv::SerialPort::open(relay.htDevice(), line, error);
    std::atomic<bool> stop{false};
    std::ostringstream log;
    std::vector<ht_emulator::HtPlan> hts{{1, "BENCH1", ht_emulator::HtJob::Send, from, {}}};
    std::thread emulator([&] { ht_emulator::IoBoxes(*port, line, hts, log, stop).run(false); });

    // Each run has a relay of its own, so the final 1 makes setenv replace the device left by an
    // earlier case.
    setenv(HST_ENV_PORT0, relay.hostDevice().c_str(), 1);
    HstLineParam param{4, 0, 0, 1, 100, 10000, 5, 0, 0};
    Figures figures;
    if (hst_open(0, &param) == HST_OK) {
        char any[] = HST_ANY_HT_ID;
        hst_idtblclr();
        hst_idtbladd(any);
        int32_t value = 1;
        HstConnInfo info{};
        // The clock and the byte count start only after this loop, so neither the polling nor the
        // wait for the HT is in the figures.
        while (hst_polling(&value, 1) <= 0) {
        }
        hst_getcinffirst(&info);
        std::string directory = into.string();
        relay.resetCount();
        auto start = std::chrono::steady_clock::now();
        figures.ok = hst_filerecv(directory.data(), &info) == HST_OK;
        figures.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read before hst_disconnect, so that releasing the HT adds nothing to the transfer's
        // bytes.
        figures.wireBytes = relay.wireBytes();
        HstConnInfo empty{};
        hst_disconnect(1, &empty);
        hst_close();
    }
    // Reached whether or not the line opened. The thread holds port, line, hts, log and stop by
    // reference, so it must be joined before they go out of scope.
    stop = true;
    emulator.join();
    return figures;
}

// Starts a program on the given terminal device and returns its process id, which the caller has
// to wait for. O_NOCTTY keeps the device from becoming the benchmark's own controlling terminal,
// and the parent closes its descriptor once the program is started.
pid_t spawn(const std::vector<std::string>& arguments, const fs::path& folder,
            const std::string& device) {
    const int line = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (line < 0) {
        throw std::runtime_error("cannot open " + device);
    }
    const pid_t pid = test_support::startOnLine(arguments, folder, line);
    close(line);
    return pid;
}

// Runs sb and rb as two processes on the relay's ends. Unlike in runOurs, the clock starts before
// they are launched, so their start-up and handshake count in the time.
Figures runLrzsz(PacedRelay& relay, const fs::path& from, const fs::path& into) {
    std::vector<std::string> send{"sb", "-k", "-b"};
    for (const auto& entry : fs::directory_iterator(from)) {
        // Bare names, since the sender is started with this folder as its own. Everything in the
        // folder is sent, so it must hold the current case's files and nothing else.
        send.push_back(entry.path().filename().string());
    }
    relay.resetCount();
    auto start = std::chrono::steady_clock::now();
    pid_t receiver = spawn({"rb", "-b"}, into, relay.hostDevice());
    pid_t sender = spawn(send, from, relay.htDevice());
    // The files are delivered when rb ends; sb then waits in vain for an answer to its
    // end-of-batch block (rb gives none), so it is timed out of the figures and stopped.
    int received = 0;
    waitpid(receiver, &received, 0);
    Figures figures;
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.wireBytes = relay.wireBytes();
    // Only the receiver's status decides: an rb ended by a signal or with a nonzero code is a
    // failure, while sb is killed below and its status says nothing.
    figures.ok = WIFEXITED(received) && WEXITSTATUS(received) == 0;
    kill(sender, SIGTERM);
    waitpid(sender, nullptr, 0);
    return figures;
}

// The floor counts 10 bit times a byte: 200 files of 2048 bytes are 409,600 bytes, so 4,096,000
// bits, or about 213.3 s at 19,200 bit/s. The payload must not be zero, as both ratios divide by a
// value made from it.
void report(const char* who, const char* what, const Figures& figures, std::uint64_t payload,
            int bitsPerSecond) {
    double floor = static_cast<double>(payload) * 10 / bitsPerSecond;
    std::printf("%-6s %-12s %s  wire/payload %.4f  time %.1f s  floor %.1f s  time/floor %.3f\n",
                who, what, figures.ok ? "ok    " : "FAILED",
                static_cast<double>(figures.wireBytes) / static_cast<double>(payload),
                figures.seconds, floor, figures.seconds / floor);
    // A paced case can last many minutes, so each result is pushed out at once even when the
    // output goes to a pipe or file.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int bitsPerSecond = 19200;
    std::string only;
    int largeMb = 5;
    int smallCount = 200;
    // Options are read in pairs, so a last word without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--bps") bitsPerSecond = std::atoi(argv[i + 1]);
        if (option == "--only") only = argv[i + 1];
        if (option == "--large-mb") largeMb = std::atoi(argv[i + 1]);
        if (option == "--small-count") smallCount = std::atoi(argv[i + 1]);
    }
    fs::path work = fs::temp_directory_path() / ("tlkdrv_bench_" + std::to_string(getpid()));
    struct Case {
        std::string name;
        int count;
        std::size_t size;
    };
    std::printf("paced line: %d bit/s, 10 bit times a byte\n", bitsPerSecond);
    // The megabytes are widened to size_t before they are multiplied, so a large --large-mb does
    // not overflow an int; 5 gives 5,242,880 bytes.
    for (const Case& c : {Case{"1 x " + std::to_string(largeMb) + " MB", 1,
                               static_cast<std::size_t>(largeMb) * 1024 * 1024},
                          Case{std::to_string(smallCount) + " x 2 KB", smallCount, 2048}}) {
        if (c.count <= 0 || c.size == 0) {
            continue;  // --large-mb 0 or --small-count 0 leaves that case out
        }
        fs::path from = work / "from";
        std::uint64_t payload = writeFiles(from, c.count, c.size);
        for (const char* who : {"ours", "lrzsz"}) {
            if (!only.empty() && only != who) {
                continue;
            }
            fs::path into = work / who;
            fs::create_directories(into);
            // A fresh relay for each run, so no bytes left on the line by one program can reach
            // the next.
            PacedRelay relay(bitsPerSecond);
            Figures figures = std::strcmp(who, "ours") == 0 ? runOurs(relay, from, into)
                                                            : runLrzsz(relay, from, into);
            report(who, c.name.c_str(), figures, payload, bitsPerSecond);
            fs::remove_all(into);
        }
        fs::remove_all(from);
    }
    fs::remove_all(work);
    return 0;
}
