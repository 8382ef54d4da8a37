/*
 * Prepares and launches the vdhost process for the end-to-end tests: a caller builds an
 * environment, may copy the program out alone, then starts it and waits for its end itself.
 */
#include "vdhost_process.h"

namespace vdhost_e2e {

QProcessEnvironment hostEnvironment(const std::string& device, const fs::path& errorWords,
                                    HostWindow window) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited VDHOST_LOG would move the record away from the VDHOST.LOG that tests read in
    // the start folder.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "VDHOST_LOG"}) {
        environment.remove(QString::fromLatin1(name));
    }
    if (window == HostWindow::noDisplay) {
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    } else {
        // moduleMissing takes this branch too; it differs from offscreen only in the program the
        // caller hands to startHost.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("VDHOST_TLKDRV"), QStringLiteral(RECORDING_TLKDRV));
    environment.insert(QStringLiteral("TLKDRV_PORT0"), QString::fromStdString(device));
    if (!errorWords.empty()) {
        environment.insert(QStringLiteral("VDHOST_E2E_ERROR_WORDS"),
                           QString::fromStdString(errorWords.string()));
    }
    return environment;
}

fs::path programWithoutWindowModule(const fs::path& folder) {
    const fs::path program = folder / "vdhost";
    fs::create_directories(folder);
    // Throws if the folder already holds a vdhost, so each call needs a fresh folder.
    fs::copy_file(VDHOST_PROGRAM, program);
    return program;
}

bool startHost(QProcess& vdhost, const fs::path& folder, const QProcessEnvironment& environment,
               const fs::path& program) {
    // Environment and folder must be set before start(); a running process does not pick up later
    // changes.
    vdhost.setProcessEnvironment(environment);
    vdhost.setWorkingDirectory(QString::fromStdString(folder.string()));
    vdhost.start(QString::fromStdString(program.string()), {QStringLiteral("AUTO")});
    return vdhost.waitForStarted();
}

}  // namespace vdhost_e2e
