/*
 * Builds the exit code table of a usage text and answers a lone --help or --version with the text
 * the caller passed in, printing nothing itself.
 */
#include "app_support/program_info.h"

namespace app_support {

std::string exitCodeTable(std::span<const ExitCodeMeaning> codes) {
    std::string table;
    for (const ExitCodeMeaning& row : codes) {
        table += "  " + std::to_string(row.code) + "  " + std::string(row.meaning) + "\n";
    }
    return table;
}

std::optional<std::string> infoRequested(const std::vector<std::string>& arguments,
                                         const std::string& usage, const std::string& version) {
    // An empty list also leaves here, so arguments[0] below exists.
    if (arguments.size() != 1) {
        return std::nullopt;
    }
    if (arguments[0] == "--help") {
        return usage;
    }
    if (arguments[0] == "--version") {
        return version;
    }
    return std::nullopt;
}

}  // namespace app_support
