#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app_support {

// One exit code of a program and what it tells a scheduler.
struct ExitCodeMeaning {
    int code;
    std::string_view meaning;
};

// One line per code, for the usage text: "  0  meaning".
std::string exitCodeTable(std::span<const ExitCodeMeaning> codes);

// The text a single "--help" or "--version" argument asks for; none for every other command line,
// which is the program's own business.
std::optional<std::string> infoRequested(const std::vector<std::string>& arguments,
                                         const std::string& usage, const std::string& version);

}  // namespace app_support
