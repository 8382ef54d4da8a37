/*
 * Runs the HT emulator as a child process and builds the data and HOSTPC.INI text for the tests
 * around it. The constructor starts the process, device() reads its first output line for the
 * line's name, and stop() or kill() ends it. Output gathers in output_, which device() and stop()
 * both extend.
 */
#include "ht_emulator_process.h"

#include <signal.h>

#include <cstdio>

namespace vdhost_e2e {
namespace {

// A generous wait for a loaded machine; it bounds a hang, it times nothing.
constexpr int stopLimitMs = 60000;

}  // namespace

// The same size and seed give the same bytes, since unsigned arithmetic wraps. Bits 16 to 23 are
// taken because the lowest bits of such a generator repeat after a few steps.
std::string data(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761U + 1U;
    for (char& byte : bytes) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 16U);
    }
    return bytes;
}

std::string hostPcIni(const fs::path& host, const std::string& recv, int boxes, int retries,
                      bool append, const std::string& idFile) {
    // 19200 bit/s 8N1 on COM0; line values: answers within 3 s (every polled box is present, so
    // this costs nothing but keeps a slow answer from passing for an empty box), blocks within 2 s.
    char line1[40];
    // With boxes 2 and retries 3 this gives HOSTPC.INI02000408000103000200003, 33 characters; a
    // number of three digits would shift the fields after it.
    std::snprintf(line1, sizeof line1, "HOSTPC.INI%02d0004080001030002000%02d", boxes, retries);
    return std::string(line1) + "\r\n" + (host / "app").string() + "\r\n" + (host / recv).string() +
           "\r\n" + (host / "send").string() + "\r\nALL\r\n" + idFile + "\r\n" +
           (append ? "APPEND" : "") + "\r\n";
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Advancing by one counts overlapping matches too: "aa" occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

HtEmulator::HtEmulator(const fs::path& root, const std::vector<Ht>& hts, int pace) {
    QStringList arguments = {QStringLiteral("--speed"),
                             QString::number(pace == unpaced ? 19200 : pace)};
    if (pace == unpaced) {
        arguments << QStringLiteral("--unpaced");
    }
    for (const Ht& ht : hts) {
        std::string spec =
            std::to_string(ht.box) + ":" + ht.id + ":" + ht.job + ":" + (root / ht.folder).string();
        if (!ht.fault.empty()) {
            spec += ":" + ht.fault;
        }
        arguments << QStringLiteral("--ht") << QString::fromStdString(spec);
    }
    process_.start(QStringLiteral(HT_EMULATOR), arguments);
}

HtEmulator::~HtEmulator() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

std::string HtEmulator::device() {
    const std::string prefix = "ht_emulator: line ";
    // Output may arrive in pieces, so reading goes on until a whole line is there or the process
    // has ended.
    while (output_.find('\n') == std::string::npos && readMore()) {
    }
    if (output_.rfind(prefix, 0) != 0) {
        return {};
    }
    return output_.substr(prefix.size(), output_.find('\n') - prefix.size());
}

bool HtEmulator::readMore() {
    process_.waitForReadyRead(100);
    output_ += process_.readAllStandardOutput().toStdString();
    return process_.state() != QProcess::NotRunning;
}

// Gives -1 for a crash or a timeout; after a timeout the process still runs, until kill() or the
// destructor ends it.
int HtEmulator::stop() {
    process_.terminate();
    if (!process_.waitForFinished(stopLimitMs)) {
        return -1;
    }
    output_ += process_.readAllStandardOutput().toStdString();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void HtEmulator::kill() {
    process_.kill();
    process_.waitForFinished(stopLimitMs);
}

// Call resume() before stop(): a stopped process does not act on SIGTERM until it is continued.
void HtEmulator::pause() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
}

void HtEmulator::resume() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
}

}  // namespace vdhost_e2e
