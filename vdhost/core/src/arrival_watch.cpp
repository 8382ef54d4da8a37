/*
 * Finds the files that came into a folder by comparing two listings: the constructor takes the
 * first, and arrived() takes a new one at each call and reports what is new or changed. The object
 * must therefore be made before the transfer starts.
 */
#include "vdhost/arrival_watch.h"

#include <utility>

#include "app_support/narrow_path.h"

namespace vdhost {

namespace fs = std::filesystem;

ArrivalWatch::ArrivalWatch(fs::path folder)
    : folder_(std::move(folder)), before_(stateOf(folder_)) {}

std::vector<MovedFile> ArrivalWatch::arrived() const {
    std::vector<MovedFile> arrived;
    for (const auto& [name, state] : stateOf(folder_)) {
        // Hidden names are the library's files in the making, never a received file.
        if (name.starts_with('.')) {
            continue;
        }
        const auto old = before_.find(name);
        // A file received over one of the same name shows by its size or write time. Files that
        // have vanished since are not reported.
        if (old == before_.end() || !(old->second == state)) {
            arrived.push_back({name, state.size});
        }
    }
    return arrived;
}

ArrivalWatch::FolderState ArrivalWatch::stateOf(const fs::path& folder) {
    FolderState files;
    std::error_code error;
    // A folder that cannot be listed yields no files; an error midway ends the listing with those
    // found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) {
            continue;
        }
        const std::uintmax_t size = it->file_size(fileError);
        const fs::file_time_type written = it->last_write_time(fileError);
        if (!fileError) {
            files[app_support::narrowFromPath(it->path().filename())] = {size, written};
        }
    }
    return files;
}

}  // namespace vdhost
