#pragma once

#include <filesystem>

namespace test_support {

// Whether names in folder that differ only in letter case are different files, as on Linux file
// systems; on Windows (and under wine) they are one. Tests of the choice between such files skip
// where they cannot be made.
bool keepsLetterCasesApart(const std::filesystem::path& folder);

}  // namespace test_support
