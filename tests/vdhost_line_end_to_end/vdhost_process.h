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

// The environment of a run on the line device; errorWords, when given, is the file that collects
// the error words the host reads.
QProcessEnvironment hostEnvironment(const std::string& device, const fs::path& errorWords = {});

// Starts vdhost AUTO in folder (its start folder) with the environment; false if it did not start.
bool startHost(QProcess& vdhost, const fs::path& folder, const QProcessEnvironment& environment);

}  // namespace vdhost_e2e
