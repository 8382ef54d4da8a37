#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Starts a program (found on PATH) in `folder` with the terminal `line` as its
// standard input and output and its diagnostics dropped, as lrzsz's sb and rb
// expect to be run on a serial line. The caller waits for the returned child.
pid_t startOnLine(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                  int line);

}  // namespace test_support
