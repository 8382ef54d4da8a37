#pragma once

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>

namespace sendrik::testing_support {

// The SMSC simulator on a free loopback port, recording what it accepts.
class Simulator {
  public:
    // refusals: "DESTINATION=STATUS" rules.
    Simulator(const std::filesystem::path& recordFile, const QStringList& refusals = {});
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

// Starts SendrikSMS in the folder with these arguments, without a display unless one is named;
// the caller waits.
void StartSender(QProcess& process, const std::filesystem::path& folder,
                 const QStringList& arguments, const QString& display = {});
ProgramResult WaitForSender(QProcess& process);
ProgramResult RunSender(const std::filesystem::path& folder, const QStringList& arguments,
                        const QString& display = {});

}  // namespace sendrik::testing_support
