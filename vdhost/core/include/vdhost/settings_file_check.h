#pragma once

#include <cstdint>
#include <string_view>

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// Room for HOSTPC.INI and a full HT ID table many times over, and still a bound on the memory a
// whole ID file takes: anything larger is no settings file.
constexpr std::uintmax_t maxSettingsFileSize = 16 * 1024 * 1024;

// The settings files are found whatever the letter case of their names. Each check ends the
// program with the settings error box when it fails.

// Before the file is tested for and perhaps written: a FIFO in its place would block the start
// for ever.
void refuseFifoSettingsFile(GuardedFiles& files, std::string_view path);
// Before the file is read: a device or a FIFO could be read for ever, and a regular file must
// have at most maxSettingsFileSize bytes.
void requireReadableSettingsFile(GuardedFiles& files, std::string_view path);
// Before a run: a receive folder (of HOSTPC.INI or of an HT's entry) that is the staging folder
// tempDir, or lies inside it, would mix received files with the staged ones, which are appended,
// sent or removed as the host's own.
void refuseReceiveFolderInStaging(const SettingsState& state, GuardedFiles& files,
                                  std::string_view tempDir);

}  // namespace vdhost
