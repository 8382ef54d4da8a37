#include "vdhost/ht_id_table.h"

#include "app_support/blank_trim.h"
#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/settings_file_check.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

// The title line of the file that the host creates; on reading, the title line is skipped.
constexpr std::string_view htIdFileTitle = "hostpcid.inf";

constexpr std::string_view entriesLeftOutText =
    "The HT ID file holds more than 128 entries; the entries after the 128th are not used";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

enum class EntryRead { none, last, goOn };

// Reads one entry: none when there is none (an empty ID, or the file ends after it), last when
// the file ends inside or right after it, else goOn.
EntryRead readEntry(HtIdFieldReader& reader, HtIdEntry& entry) {
    entry.htId = reader.readField();
    if (reader.atEnd() || entry.htId.empty()) {
        return EntryRead::none;
    }
    for (std::string* field : {&entry.recvDir, &entry.transDir}) {
        *field = reader.readField();
        if (reader.atEnd()) {
            return EntryRead::last;
        }
    }
    entry.fileKind = reader.readField();
    return reader.atEnd() ? EntryRead::last : EntryRead::goOn;
}

// An ID ends at its first NUL byte wherever it crosses to the line library and back: "HT\0X" would
// be registered as "HT", and the HT served under another ID's folders. Such an entry is left out,
// and said.
void leaveOutIdsWithNul(SettingsState& state, Prompt& prompt) {
    std::size_t kept = 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(state.htIdCount); ++n) {
        HtIdEntry& entry = state.htIdTable[n];
        if (entry.htId.find('\0') != std::string::npos) {
            prompt.ask({std::string(appTitle),
                        "HT ID entry " + std::to_string(n + 1) +
                            " is left out: its ID holds a NUL byte\r" + state.host.htIdFile,
                        PromptButtons::ok});
            continue;
        }
        if (kept != n) {
            state.htIdTable[kept] = std::move(entry);
        }
        ++kept;
    }
    for (std::size_t n = kept; n < static_cast<std::size_t>(state.htIdCount); ++n) {
        state.htIdTable[n] = HtIdEntry{};
    }
    state.htIdCount = static_cast<std::int16_t>(kept);
}

}  // namespace

void HtIdFieldReader::skipLine() {
    while (!atEnd() && !isLineEnd(bytes_[pos_])) {
        ++pos_;
    }
    skipSeparator();
}

void HtIdFieldReader::skipSeparator() {
    if (atEnd()) {
        return;
    }
    // Takes one comma or line end; "\r\n" counts as a single separator, as otherwise an empty
    // field would appear between the two characters.
    const char c = bytes_[pos_++];
    if (c == '\r' && !atEnd() && bytes_[pos_] == '\n') {
        ++pos_;
    }
}

std::string HtIdFieldReader::readField() {
    while (!atEnd() && bytes_[pos_] == ' ') {
        ++pos_;
    }
    std::string field;
    if (!atEnd() && bytes_[pos_] == '"') {
        const std::size_t close = bytes_.find('"', pos_ + 1);
        const std::size_t stop = close == std::string_view::npos ? bytes_.size() : close;
        field.assign(bytes_.substr(pos_ + 1, stop - pos_ - 1));
        pos_ = close == std::string_view::npos ? bytes_.size() : close + 1;
        while (!atEnd() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) {
            ++pos_;
        }
    } else {
        const std::size_t start = pos_;
        while (!atEnd() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) {
            ++pos_;
        }
        field.assign(app_support::trimmed(bytes_.substr(start, pos_ - start)));
    }
    skipSeparator();
    return field;
}

std::int16_t parseHtIdTable(std::string_view bytes, HtIdTable& htIdTable) {
    return readHtIdTable(bytes, htIdTable).count;
}

HtIdTableRead readHtIdTable(std::string_view bytes, HtIdTable& htIdTable) {
    htIdTable = HtIdTable{};
    HtIdFieldReader reader(bytes);
    reader.skipLine();
    for (std::size_t n = 0; n < htIdTableSize; ++n) {
        const EntryRead read = readEntry(reader, htIdTable[n]);
        if (read != EntryRead::goOn) {
            return {static_cast<std::int16_t>(read == EntryRead::none ? n : n + 1), false};
        }
    }
    HtIdEntry beyond;
    return {static_cast<std::int16_t>(htIdTableSize), readEntry(reader, beyond) != EntryRead::none};
}

void loadHtIdTable(SettingsState& state, GuardedFiles& files) {
    const std::string& name = state.host.htIdFile;
    refuseFifoSettingsFile(files, name);
    const std::optional<bool> exists = files.probeFile(name);
    if (!exists) {
        files.end();
    }
    if (!*exists) {
        createHtIdFile(state, files);
    }
    requireReadableSettingsFile(files, name);
    const std::optional<std::string> bytes = files.readWholeFile(name);
    if (!bytes) {
        files.end();
    }
    const HtIdTableRead read = readHtIdTable(*bytes, state.htIdTable);
    state.htIdCount = read.count;
    if (read.entriesLeftOut) {
        files.prompt().ask({std::string(appTitle), std::string(entriesLeftOutText) + "\r" + name,
                            PromptButtons::ok});
    }
    leaveOutIdsWithNul(state, files.prompt());
}

void createHtIdFile(const SettingsState& state, GuardedFiles& files) {
    files.writeTextFile(state.host.htIdFile,
                        {std::string(htIdFileTitle), std::string(catchAllHtId) + ",,,"});
}

}  // namespace vdhost
