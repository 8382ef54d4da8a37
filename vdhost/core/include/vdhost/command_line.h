#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vdhost {

// The command-line text as the program sees it: the arguments joined by single blanks.
std::string commandLineText(const std::vector<std::string>& arguments);

// True when the command-line text, upper-cased, is exactly "AUTO": one unattended run, then the
// end. A trailing blank, a slash or a further word is no AUTO.
bool isAutoCommand(std::string_view text);

}  // namespace vdhost
