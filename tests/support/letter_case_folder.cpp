/*
 * Finds out by experiment: creates a lower-case probe file, asks whether its upper-case spelling
 * exists too, then removes the probe again.
 */
#include "test_support/letter_case_folder.h"

#include <fstream>
#include <system_error>

namespace test_support {

bool keepsLetterCasesApart(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "letter-case-probe";
    std::ofstream(probe).put('x');
    std::error_code error;
    const bool apart = !std::filesystem::exists(folder / "LETTER-CASE-PROBE", error);
    std::filesystem::remove(probe, error);
    return apart;
}

}  // namespace test_support
