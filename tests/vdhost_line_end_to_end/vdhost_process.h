#pragma once

// vdhost AUTO as a peer of whole runs: without a screen, on the emulator's line, through the line
// library that records the error word of each job.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

namespace vdhost_e2e {

namespace fs = std::filesystem;

// How long a run, or any wait on one, may take on a loaded machine: it bounds a hang, it times
// nothing.
constexpr int runLimitMs = 240000;

// How a run gets its window: the window module on Qt's off-screen platform, as with a display;
// no display named, so that nothing of the window is loaded; or the platform named and the
// program without its module, which the run reports before it goes on without a window.
enum class HostWindow { offscreen, noDisplay, moduleMissing };

// The environment of a run on the line device; errorWords, when given, is the file that collects
// the error words the host reads.
QProcessEnvironment hostEnvironment(const std::string& device, const fs::path& errorWords = {},
                                    HostWindow window = HostWindow::offscreen);

// The program copied alone into folder, as a copy made without its window module.
fs::path programWithoutWindowModule(const fs::path& folder);

// The line vdhost writes on standard error first when its window module is missing, up to the
// places it looked.
inline constexpr const char* missingModuleNotice =
    "vdhost: the window cannot be shown (no window module at ";

// Starts vdhost AUTO in folder (its start folder) with the environment; false if it did not start.
bool startHost(QProcess& vdhost, const fs::path& folder, const QProcessEnvironment& environment,
               const fs::path& program = VDHOST_PROGRAM);

}  // namespace vdhost_e2e
