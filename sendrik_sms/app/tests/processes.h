#pragma once

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace sendrik::testing_support {

// The SMSC simulator on a free loopback port, recording what it accepts.
class Simulator {
  public:
    // refusals: "DESTINATION=STATUS" rules; options: further command-line
    // options such as --latency-ms.
    Simulator(const std::filesystem::path& recordFile, const QStringList& refusals = {},
              const QStringList& options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    int Port() const { return port_; }
    // Ends it at once, the way a crashed server or a cut cable does.
    void Kill();

  private:
    QProcess process_;
    int port_ = 0;
};

// A loopback port that nothing listens on.
int UnusedPort();

// One finished run of a program.
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts SendrikSMS (the build's, unless another copy is named) in the folder with these
// arguments and environment variables ("NAME=VALUE"); the caller waits.
void StartSender(QProcess& process, const std::filesystem::path& folder,
                 const QStringList& arguments, const QStringList& variables = {},
                 const std::filesystem::path& program = SENDRIK_SMS_PROGRAM);
ProgramResult WaitForSender(QProcess& process);
ProgramResult RunSender(const std::filesystem::path& folder, const QStringList& arguments,
                        const QStringList& variables = {},
                        const std::filesystem::path& program = SENDRIK_SMS_PROGRAM);

// A list of `entries` short Korean messages, each to a number of its own.
std::string LongList(int entries);

// The texts of a log's lines, stamps cut off, each line checked for its CR LF:
// a torn line fails the test.
std::vector<std::string> LogTexts(const std::string& bytes);

// Waits (up to about 10 s) until the file in the folder holds at least this many lines.
bool WaitForLines(const test_support::TempDir& dir, const std::string& name, std::size_t count);

// A folder holding the locale ko_KR.CP949 (the character set of Korean
// Windows), built once per test process with localedef; name it in LOCPATH
// and the locale in LC_ALL.
std::filesystem::path KoreanCodePageLocales();

}  // namespace sendrik::testing_support
