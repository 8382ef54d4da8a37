/*
 * Collects a file's bytes in a temporary file beside the target and moves it over the target on
 * commit. When joining, the earlier file is copied in first, so new bytes follow the old.
 * Leftovers are picked by the shape of their names, and removeIfAbandoned decides whether each may
 * go.
 */
#include "received_file.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

#include "app_support/narrow_path.h"

namespace tlkdrv {

ReceivedFile::ReceivedFile(const std::filesystem::path& directory, const std::string& name,
                           bool joinEarlier)
    : target_(directory / app_support::pathFromNarrow(name)),
      temporary_(directory / app_support::pathFromNarrow("." + name + ".")),
      open_(temporary_.isOpen()) {
    // A join needs the earlier file: if it is missing or cannot be copied, write refuses all bytes
    // and the destructor removes the partial copy.
    if (open_ && joinEarlier && !copyEarlier()) {
        temporary_.close();
        open_ = false;
    }
}

bool ReceivedFile::copyEarlier() {
    std::ifstream earlier(target_, std::ios::binary);
    if (!earlier) {
        return false;
    }
    std::vector<char> block(64 * 1024);
    // The last read usually falls short and ends the loop, yet gcount still counts its bytes, so
    // they are written first.
    while (earlier) {
        earlier.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto read = static_cast<std::size_t>(earlier.gcount());
        if (read > 0 && !temporary_.write(
                            std::span(reinterpret_cast<const std::uint8_t*>(block.data()), read))) {
            return false;
        }
    }
    // A read error also ends the loop, but without eof, and must not pass for a full copy.
    return earlier.eof();
}

ReceivedFile::~ReceivedFile() {
    if (!committed_ && !temporary_.path().empty()) {
        temporary_.close();
        std::error_code ignored;
        std::filesystem::remove(temporary_.path(), ignored);
    }
}

bool ReceivedFile::write(std::span<const std::uint8_t> bytes) {
    return open_ && temporary_.write(bytes);
}

bool ReceivedFile::commit() {
    open_ = false;
    // The target is replaced only after finish succeeds; on failure committed_ stays false and the
    // destructor cleans up.
    committed_ = temporary_.finish() && replaceFile(temporary_.path(), target_);
    return committed_;
}

namespace {

// The unique characters after the name and a dot.
constexpr std::size_t kUniqueLength = LockedFile::kUniqueLength;

bool looksLikeTemporary(std::string_view name) {
    // The shortest match is a dot, one character of name, a dot and the unique part, hence the 3.
    if (name.size() < kUniqueLength + 3 || name.front() != '.') {
        return false;
    }
    std::string_view unique = name.substr(name.size() - kUniqueLength);
    return name[name.size() - kUniqueLength - 1] == '.' &&
           std::all_of(unique.begin(), unique.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

}  // namespace

void removeLeftTemporaries(const std::filesystem::path& directory) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (looksLikeTemporary(app_support::narrowFromPath(it->path().filename()))) {
            removeIfAbandoned(it->path());
        }
    }
}

}  // namespace tlkdrv
