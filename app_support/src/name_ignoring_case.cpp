/*
 * Looks up a path's last component among the entries of its folder, listing the folder only when
 * the name as spelled is not there. The folder part itself is used as given.
 */
#include "app_support/name_ignoring_case.h"

#include <system_error>

#include "app_support/ascii_case.h"
#include "app_support/narrow_path.h"

namespace app_support {
namespace {

std::vector<std::string> entryNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // A failure to open or read the folder ends the loop with the names gathered so far.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(narrowFromPath(it->path().filename()));
    }
    return names;
}

}  // namespace

std::optional<std::string> chosenNameIgnoringCase(std::string_view wanted,
                                                  const std::vector<std::string>& names) {
    std::optional<std::string> chosen;
    for (const std::string& name : names) {
        if (name == wanted) {
            return name;
        }
        // Keeping the smallest match makes the order of names irrelevant: "Sms.Txt" gives way to a
        // later "SMS.TXT".
        if (equalsIgnoringAsciiCase(name, wanted) && (!chosen || name < *chosen)) {
            chosen = name;
        }
    }
    return chosen;
}

std::filesystem::path existingNameIgnoringCase(const std::filesystem::path& path) {
    const std::string wanted = narrowFromPath(path.filename());
    std::error_code error;
    // Links are not followed, so a dangling one counts as existing. A status error other than
    // absence also returns the path unchanged.
    if (wanted.empty() || std::filesystem::symlink_status(path, error).type() !=
                              std::filesystem::file_type::not_found) {
        return path;
    }
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    const std::optional<std::string> chosen = chosenNameIgnoringCase(wanted, entryNames(dir));
    // Joined to the original parent, not dir, so a bare name gains no "./".
    return chosen ? path.parent_path() / pathFromNarrow(*chosen) : path;
}

}  // namespace app_support
