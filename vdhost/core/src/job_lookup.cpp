#include "vdhost/job_lookup.h"

#include <algorithm>

#include "app_support/blank_trim.h"
#include "app_support/narrow_path.h"

namespace vdhost {
namespace {

const HtIdEntry* loadedEntry(const SettingsState& state, std::int16_t k) {
    const bool loaded = k >= 0 && k < state.htIdCount && k < std::int16_t{htIdTableSize};
    return loaded ? &state.htIdTable[static_cast<std::size_t>(k)] : nullptr;
}

std::string orDefault(const std::string& own, const std::filesystem::path& settings) {
    return own.empty() ? app_support::narrowFromPath(settings) : own;
}

// A kind of blanks asks for the settings' kind; one of NULs is a field the file never reached.
bool kindLeftOpen(std::string_view kind) {
    return std::all_of(kind.begin(), kind.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// The line carries an ID in 6 bytes, and the line library pads a shorter one with blanks: "HT1"
// in the table and "HT1   " in a connection record are one HT.
std::string_view unpadded(std::string_view id) {
    return app_support::trimmedEnd(id);
}

}  // namespace

std::int16_t findTerminalIndex(const SettingsState& state, std::string_view id) {
    const auto loaded = state.htIdTable.begin() + state.htIdCount;
    auto found = std::find_if(state.htIdTable.begin(), loaded, [&](const HtIdEntry& entry) {
        return unpadded(entry.htId) == unpadded(id);
    });
    if (found == loaded) {
        found = std::find_if(state.htIdTable.begin(), loaded,
                             [](const HtIdEntry& entry) { return entry.htId == catchAllHtId; });
    }
    return static_cast<std::int16_t>(found - state.htIdTable.begin());
}

std::string jobDirectory(const SettingsState& state, const ConnInfo& record, std::int16_t k) {
    const HostSettings& settings = state.host;
    const HtIdEntry* entry = loadedEntry(state, k);
    if (record.jobKind != jobKindHtSends) {
        if (record.sendKind == sendKindApInstall) {
            return app_support::narrowFromPath(settings.applicationDir);
        }
        return orDefault(entry ? entry->transDir : std::string(), settings.transmitDir);
    }
    return orDefault(entry ? entry->recvDir : std::string(), settings.receiveDir);
}

std::string terminalFileKind(const SettingsState& state, std::int16_t k) {
    const HtIdEntry* entry = loadedEntry(state, k);
    if (entry == nullptr || kindLeftOpen(entry->fileKind)) {
        return std::string(fileKindCode(state.host.fileKind));
    }
    return entry->fileKind.str();
}

}  // namespace vdhost
