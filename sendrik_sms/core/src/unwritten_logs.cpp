#include "sendrik/unwritten_logs.h"

#include <filesystem>
#include <system_error>

#include "app_support/narrow_path.h"

namespace sendrik {

void UnwrittenLogs::Created(std::string path) {
    paths_.push_back(std::move(path));
}

void UnwrittenLogs::Written(const std::string& path) {
    if (paths_.empty()) return;
    std::erase(paths_, path);
}

void UnwrittenLogs::RemoveUnwritten() noexcept {
    for (const std::string& path : paths_) {
        std::error_code ignored;
        std::filesystem::remove(app_support::pathFromNarrow(path), ignored);
    }
    paths_.clear();
}

}  // namespace sendrik
