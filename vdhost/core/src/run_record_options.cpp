/*
 * Chooses the run record's path: an option wins over the variable's value, which wins over the
 * default name.
 */
#include "vdhost/run_record_options.h"

#include <string_view>

#include "vdhost/run_record_file.h"

namespace vdhost {
namespace {

constexpr std::string_view logOption = "--log=";
constexpr std::string_view noLogOption = "--no-log";

// An empty path means no record, so "--log=" acts like "--no-log".
std::optional<std::string> pathOrOff(std::string_view path) {
    return path.empty() ? std::nullopt : std::optional<std::string>(path);
}

}  // namespace

std::optional<std::string> takeRunRecordPath(std::vector<std::string>& arguments,
                                             const char* variableValue) {
    // The outer optional tells whether an option was given, the inner one whether a record is
    // wanted. Without both, "--no-log" would fall through to the variable.
    std::optional<std::optional<std::string>> chosen;
    std::erase_if(arguments, [&chosen](const std::string& argument) {
        if (argument == noLogOption) {
            chosen.emplace(std::nullopt);
            return true;
        }
        if (argument.starts_with(logOption)) {
            chosen.emplace(pathOrOff(std::string_view(argument).substr(logOption.size())));
            return true;
        }
        return false;
    });
    if (chosen) {
        return *chosen;
    }
    if (variableValue != nullptr) {
        return pathOrOff(variableValue);
    }
    return std::string(defaultRunRecordName);
}

}  // namespace vdhost
