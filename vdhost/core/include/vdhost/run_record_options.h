#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vdhost {

// The environment variable that names the run record's file; set but empty, it turns the record
// off.
constexpr const char* runRecordVariable = "VDHOST_LOG";

// Where the run record goes: "--log=FILE" or "--no-log" on the command line (taken out of the
// arguments wherever they stand, the last one winning, so that what remains is judged for AUTO as
// before), else the environment variable's value, else VDHOST.LOG in the start folder. None when
// the record is turned off; an empty FILE turns it off too.
std::optional<std::string> takeRunRecordPath(std::vector<std::string>& arguments,
                                             const char* variableValue);

}  // namespace vdhost
