#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sendrik {

// The arguments of a whole Windows command line, the program's own name left
// out: blanks and control characters separate, double quotes group text and
// are removed, an empty pair of quotes opening an argument is skipped, and the
// arguments end at the first one that comes out empty.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The arguments of a POSIX argv (the shell has split and unquoted them);
// an empty argument is skipped as an empty pair of quotes would be.
std::vector<std::string> ArgumentsFromArgv(int argc, const char* const* argv);

// ServerPort as a number for the connection; 2000 when it is no number.
std::int32_t PortNumber(std::string_view serverPort);

}  // namespace sendrik
