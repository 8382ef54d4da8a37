#include "processes.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace sendrik::testing_support {

namespace {

constexpr int StartTimeoutMs = 10000;
// Long enough for the largest list the tests send on a busy machine.
constexpr int RunTimeoutMs = 120000;

}  // namespace

Simulator::Simulator(const std::filesystem::path& recordFile, const QStringList& refusals,
                     const QStringList& options) {
    // Port 0 lets the system choose, which is why the port has to be read back from the output
    // below.
    QStringList arguments{"--port", "0", "--record", QString::fromStdString(recordFile.string())};
    for (const QString& rule : refusals) arguments << "--refuse" << rule;
    arguments << options;
    // Error output goes straight to the test's own, while standard output stays a pipe for the
    // port line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(SMSC_SIMULATOR_PROGRAM), arguments);
    // The first line on standard output is "listening on port N".
    const QString prefix = QStringLiteral("listening on port ");
    // Output may arrive in pieces, so this waits for a whole line. The time limit applies to each
    // wait, and a simulator that exits early ends the wait too.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(StartTimeoutMs))
            throw std::runtime_error("the SMSC simulator did not start");
    }
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    if (!line.startsWith(prefix)) throw std::runtime_error("unexpected simulator output");
    port_ = line.mid(prefix.size()).toInt();
}

Simulator::~Simulator() {
    // Nothing is left to do after Kill() or when the simulator has ended by itself.
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(StartTimeoutMs)) Kill();
}

void Simulator::Kill() {
    process_.kill();
    // Waits so that the process is normally gone, and its connections with it, when the caller
    // goes on.
    process_.waitForFinished(StartTimeoutMs);
}

std::filesystem::path KoreanCodePageLocales() {
    static const test_support::TempDir folder;
    static const bool built = [] {
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::ForwardedChannels);
        localedef.start("localedef",
                        {"-f", "CP949", "-i", "ko_KR",
                         QString::fromStdString((folder.path() / "ko_KR.CP949").string())});
        return localedef.waitForFinished(RunTimeoutMs) && localedef.exitCode() == 0;
    }();
    if (!built) {
        throw std::runtime_error(
            "localedef could not build ko_KR.CP949 (scripts/setup.sh --tests installs locales)");
    }
    return folder.path();
}

int UnusedPort() {
    QTcpServer server;
    // The system picks a free port, and the server's destructor releases it on return. Nothing
    // reserves it after that.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void StartSender(QProcess& process, const std::filesystem::path& folder,
                 const QStringList& arguments, const QStringList& variables,
                 const std::filesystem::path& program) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Whatever display the test machine has, the program must run without one; and like a
    // scheduler's job it gets no runtime folder.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (const QString& variable : variables) {
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QString::fromStdString(program.string()), arguments);
}

ProgramResult WaitForSender(QProcess& process) {
    // A sender that could not be started also ends up here, since waitForFinished returns false
    // when no process is running.
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error("SendrikSMS did not end");
    }
    ProgramResult result;
    // A crash has no exit code of its own and is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

ProgramResult RunSender(const std::filesystem::path& folder, const QStringList& arguments,
                        const QStringList& variables, const std::filesystem::path& program) {
    QProcess process;
    StartSender(process, folder, arguments, variables, program);
    return WaitForSender(process);
}

std::string LongList(int entries) {
    std::ostringstream list;
    // Entry 0 gets the number 01010000000 and entry 1 gets 01010000001, so the numbers differ and
    // keep 11 digits.
    for (int i = 0; i < entries; ++i) list << "고객" << i << ",010" << 10000000 + i << ",02,안내\n";
    return list.str();
}

std::vector<std::string> LogTexts(const std::string& bytes) {
    std::vector<std::string> texts;
    std::size_t from = 0;
    for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
        const std::string line = bytes.substr(from, at - from);
        // The first arrow ends the stamp, so an arrow inside the text survives. A line without one
        // is kept whole.
        const std::size_t arrow = line.find(" ===> ");
        texts.push_back(arrow == std::string::npos ? line : line.substr(arrow + 6));
    }
    // After the last CR LF, from equals the size; an empty log passes as well, with no texts.
    EXPECT_EQ(from, bytes.size()) << "torn last line: " << bytes.substr(from);
    return texts;
}

bool WaitForLines(const test_support::TempDir& dir, const std::string& name, std::size_t count) {
    for (int tries = 0; tries < 2000; ++tries) {
        const std::string text = dir.read(name);
        // Counting line feeds leaves out a last line that is still being written. 2000 tries 5 ms
        // apart make the 10 seconds.
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count)
            return true;
        QThread::msleep(5);
    }
    return false;
}

}  // namespace sendrik::testing_support
