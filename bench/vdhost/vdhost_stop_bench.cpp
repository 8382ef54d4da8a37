// How the host's window fares during a run: vdhost's own window (off screen) runs against the line
// library and the HT emulator over a pseudo-terminal pair, and the run is cancelled with real key
// and mouse events (Esc, a click on Cancel) as a person would: posted from another thread, handled
// whenever the run lets the window's events through.
//   - the longest gap between two turns of the window's event loop while a run polls 16 boxes,
//     2 of them there (empty), at line value A = 0050 and 0300, with the time from the Esc that
//     ends it to the run's end;
//   - the time from a Cancel to the run's end during a file transfer from an HT paced at
//     19,200 bit/s, and while the line carries a stream of random bytes.
//   vdhost_stop_bench [--seconds N] [--stops N]
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "emulated_line.h"
#include "frm_vardomat.h"
#include "io_boxes.h"
#include "line_session.h"
#include "pty_pair.h"
#include "run_hookup.h"
#include "stream_prompt.h"
#include "test_support/temp_dir.h"
#include "vdhost/env_file.h"
#include "vdhost/guarded_files.h"
#include "vdhost/tlkdrv_library.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::EmulatedBoxes;
using bench_support::LineNoise;
using bench_support::loadAverage;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The times between two turns of the event loop: a zero timer fires at every turn.
class LoopGaps {
  public:
    LoopGaps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            gaps_.push_back(msBetween(last_, now));
            last_ = now;
        });
    }
    void start() {
        gaps_.clear();
        last_ = Clock::now();
        timer_.start(0);
    }
    void stop() {
        timer_.stop();
        std::sort(gaps_.begin(), gaps_.end());
    }
    std::size_t turns() const { return gaps_.size(); }
    double percentileMs(std::size_t percent) const {
        return gaps_.empty() ? 0 : gaps_[gaps_.size() * percent / 100];
    }
    double longestMs() const { return gaps_.empty() ? 0 : gaps_.back(); }

  private:
    QTimer timer_;
    Clock::time_point last_;
    std::vector<double> gaps_;
};

enum class CancelBy { escapeKey, click };

// vdhost's main window with its run hooked in, over a folder of its own.
class Host {
  public:
    Host(const fs::path& dir, vdhost::TlkdrvLibrary& line)
        : dir_(dir),
          files_(
              prompt_, [] { std::exit(1); }, dir),
          window_(files_),
          hookup_(window_, settings_, files_, line),
          session_(line, window_, [this] { hookup_.afterLineNotice(); }) {
        window_.load();
        session_.registerWithLibrary();
        window_.show();
        // Esc is a window shortcut: it acts in the active window.
        window_.activateWindow();
        if (!QTest::qWaitForWindowActive(&window_)) {
            std::fprintf(stderr, "the window did not become active\n");
            std::exit(1);
        }
    }

    // 16 boxes at 19,200 bit/s and line value A; only acceptedId may connect.
    void configure(int linePrmA, const std::string& acceptedId) {
        settings_.host.boxCount = 16;
        settings_.host.comPort = 0;
        settings_.host.speed = vdhost::LineSpeed::bps19200;
        settings_.host.line.a = linePrmA;
        settings_.host.applicationDir = dir_;
        settings_.host.receiveDir = dir_;
        settings_.host.transmitDir = dir_;
        vdhost::writeEnvFile(settings_, files_);
        settings_.htIdTable[0].htId = acceptedId;
        settings_.htIdTable[0].fileKind = "   ";
        settings_.htIdCount = 1;
    }

    // Runs Execute until a cancel made by cancelAt (on another thread, which answers when it
    // cancelled) ends it; the time from that cancel to the run's end, negative when none came.
    template <typename When>
    double runUntilCancelled(CancelBy by, When cancelAt) {
        std::atomic<bool> cancelled{false};
        Clock::time_point cancelTime;
        std::thread canceller([&] {
            if (!cancelAt()) {
                return;
            }
            cancelTime = Clock::now();
            cancelled = true;
            QMetaObject::invokeMethod(
                &window_, [this, by] { cancel(by); }, Qt::QueuedConnection);
        });
        window_.findChild<QAction*>("mnuTransmit")->trigger();
        const auto ended = Clock::now();
        canceller.join();
        return cancelled ? msBetween(cancelTime, ended) : -1;
    }

  private:
    void cancel(CancelBy by) {
        if (by == CancelBy::escapeKey) {
            QTest::keyClick(&window_, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window_.findChild<QPushButton*>("cmdTransmitCancel"), Qt::LeftButton);
        }
    }

    fs::path dir_;
    vdhost::StreamPrompt prompt_{std::cerr};
    vdhost::GuardedFiles files_;
    vdhost::SettingsState settings_;
    vdhost::FrmVardomat window_;
    vdhost::RunHookup hookup_;
    vdhost::LineSession session_;
};

std::function<bool()> after(std::chrono::milliseconds wait) {
    return [wait] {
        std::this_thread::sleep_for(wait);
        return true;
    };
}

// True once a file is being received somewhere under dir (its hidden temporary name), then
// waits `more`; false after a minute without one.
std::function<bool()> inTransfer(const fs::path& dir, std::chrono::milliseconds more) {
    return [dir, more] {
        const auto giveUp = Clock::now() + std::chrono::minutes(1);
        while (Clock::now() < giveUp) {
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
                if (entry.path().filename().string().rfind(".BIG.DAT.", 0) == 0) {
                    std::this_thread::sleep_for(more);
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
}

void report(const char* what, std::vector<double> times) {
    std::erase_if(times, [](double ms) { return ms < 0; });
    if (times.empty()) {
        std::printf("%s: no run was cancelled\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %zu runs, median %.1f ms, longest %.1f ms (load %s)\n", what, times.size(),
                times[times.size() / 2], times.back(), loadAverage().c_str());
    std::fflush(stdout);
}

void pollingGaps(Host& host, const tlkdrv::PtyPair& pty, int linePrmA, int seconds) {
    // Boxes 3 and 9 there and empty; the other 14 silent.
    EmulatedBoxes boxes(
        pty, {{3, "", ht_emulator::HtJob::End, {}, {}}, {9, "", ht_emulator::HtJob::End, {}, {}}},
        false);
    host.configure(linePrmA, "HT0001");
    LoopGaps gaps;
    gaps.start();
    const std::string before = loadAverage();
    double cancelMs =
        host.runUntilCancelled(CancelBy::escapeKey, after(std::chrono::seconds(seconds)));
    gaps.stop();
    std::printf(
        "polling run, 16 boxes, 2 there, A=%04d, %d s: %zu event-loop turns, gaps: 99th "
        "percentile %.1f ms, longest %.1f ms; Esc to the run's end %.1f ms (load %s before, %s "
        "after)\n",
        linePrmA, seconds, gaps.turns(), gaps.percentileMs(99), gaps.longestMs(), cancelMs,
        before.c_str(), loadAverage().c_str());
    std::fflush(stdout);
}

void cancelInTransfer(Host& host, const tlkdrv::PtyPair& pty, const fs::path& dir, int stops) {
    const fs::path outbox = dir / "ht_out";
    fs::create_directories(outbox);
    std::mt19937 generator(3);
    std::string bytes(400000, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(generator());
    test_support::writeFile(outbox / "BIG.DAT", bytes);
    // The HT keeps its job while its release after a cut transfer is not confirmed, and a
    // released one is followed by the next in the box.
    std::vector<ht_emulator::HtPlan> hts;
    for (int i = 0; i < stops; ++i) {
        hts.push_back({1, "HT0001", ht_emulator::HtJob::Send, outbox, {}});
    }
    EmulatedBoxes boxes(pty, hts, true);
    host.configure(50, "HT0001");
    LoopGaps gaps;
    gaps.start();
    std::vector<double> times;
    for (int i = 0; i < stops; ++i) {
        const auto more = std::chrono::milliseconds(200 + 97 * i % 400);
        times.push_back(host.runUntilCancelled(i % 2 == 0 ? CancelBy::click : CancelBy::escapeKey,
                                               inTransfer(dir, more)));
    }
    gaps.stop();
    report("Cancel in a transfer (19,200 bit/s) to the run's end", times);
    std::printf("  event-loop gaps over those runs: 99th percentile %.1f ms, longest %.1f ms\n",
                gaps.percentileMs(99), gaps.longestMs());
}

void cancelUnderNoise(Host& host, const tlkdrv::PtyPair& pty, int stops) {
    LineNoise noise(pty);
    host.configure(300, "HT0001");
    std::vector<double> times;
    for (int i = 0; i < stops; ++i) {
        const auto wait = std::chrono::milliseconds(700 + 131 * i % 600);
        times.push_back(host.runUntilCancelled(i % 2 == 0 ? CancelBy::escapeKey : CancelBy::click,
                                               after(wait)));
    }
    report("Cancel while polling under a stream of random bytes (A=0300) to the run's end", times);
}

}  // namespace

int main(int argc, char** argv) {
    const auto [seconds, stops] = bench_support::stopOptions(argc, argv, 10);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    test_support::TempDir dir;
    fs::current_path(dir.path());
    std::string error;
    auto line = vdhost::TlkdrvLibrary::load(TLKDRV_LIBRARY, error);
    if (!line) {
        std::fprintf(stderr, "cannot load the line library: %s\n", error.c_str());
        return 1;
    }
    Host host(dir.path(), *line);
    for (int linePrmA : {50, 300}) {
        tlkdrv::PtyPair pty;
        setenv("TLKDRV_PORT0", pty.device().c_str(), 1);
        pollingGaps(host, pty, linePrmA, seconds);
    }
    {
        tlkdrv::PtyPair pty;
        setenv("TLKDRV_PORT0", pty.device().c_str(), 1);
        cancelInTransfer(host, pty, dir.path(), stops);
    }
    {
        tlkdrv::PtyPair pty;
        setenv("TLKDRV_PORT0", pty.device().c_str(), 1);
        cancelUnderNoise(host, pty, stops);
    }
    return 0;
}
