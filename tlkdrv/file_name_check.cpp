#include "file_name_check.h"

#include <algorithm>
#include <cstdlib>

#include "app_support/ascii_case.h"
#include "app_support/narrow_characters.h"
#include "tlkdrv.h"

namespace tlkdrv {

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileName || name == "." ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    // The second byte of a double-byte character may be "\" (the 0x5C of many a Japanese name):
    // only a byte that stands for itself can be a separator.
    for (std::size_t at = 0; at < name.size(); at += app_support::narrowCharacterLength(name, at)) {
        const char c = name[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

namespace {

// The host's list, or the default for a host that gives none. Read at each name: the host sets the
// list before its run opens the line.
std::string_view hostFileNames() {
    const char* listed = std::getenv(HST_ENV_PROTECTED_NAMES);
    return listed != nullptr && *listed != '\0' ? listed : HST_DEFAULT_PROTECTED_NAMES;
}

bool isHostFileName(std::string_view name) {
    for (std::string_view rest = hostFileNames(); !rest.empty();) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        if (end > 0 && app_support::equalsIgnoringAsciiCase(name, rest.substr(0, end))) {
            return true;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

}  // namespace

bool isProtectedFileName(std::string_view name) {
    return name.starts_with('.') || isHostFileName(name);
}

// Read at each reception: the host sets it before its run opens the line.
bool joinsRepeatedNames() {
    const char* value = std::getenv(HST_ENV_JOIN_REPEATED_NAMES);
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace tlkdrv
