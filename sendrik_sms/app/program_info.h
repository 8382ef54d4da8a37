#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sendrik {

// The program's name as users see it: box titles, lines on standard error.
inline constexpr const char* kProgramName = "SendrikSMS";

// What a person who types "SendrikSMS --help" or "SendrikSMS --version" wants
// to read. A single such argument sends nothing; every other command line is
// a send run.
std::optional<std::string> InfoRequested(const std::vector<std::string>& arguments);

std::string UsageText();
std::string VersionText();

}  // namespace sendrik
