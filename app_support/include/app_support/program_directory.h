#pragma once

#include <filesystem>

namespace app_support {

// The folder that holds the running program's own file, where the modules built with it lie;
// empty when the system cannot say.
std::filesystem::path programDirectory();

}  // namespace app_support
