#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace vdhost {

// One append: the received file src goes onto the end of dest, which was oldLength bytes long
// before (none: dest did not exist).
struct AppendRecord {
    std::filesystem::path src;
    std::filesystem::path dest;
    std::optional<std::uintmax_t> oldLength;

    friend bool operator==(const AppendRecord&, const AppendRecord&) = default;
};

// The record of the append under way, kept on disk in the temporary folder as a hidden file (no
// listing of received files shows it). Written and flushed before the append starts and removed
// once the append is complete and its source deleted, so after a crash or a power cut the record
// says whether an append was cut off and where to cut its destination back to.
class AppendJournal {
  public:
    explicit AppendJournal(const std::filesystem::path& folder);

    // Writes the record and flushes it to disk before the append may start.
    std::error_code begin(const AppendRecord& record);
    // The append is complete and its source removed: the record goes.
    std::error_code finish();
    // The record a killed program left; none when there is none (or it cannot be read whole).
    std::optional<AppendRecord> unfinished() const;

  private:
    std::filesystem::path file_;
    std::filesystem::path fresh_;
};

// Flushes what was written to file through to the disk; false on failure (errno says why).
bool flushToDisk(std::FILE* file);

}  // namespace vdhost
