#pragma once

#include <string>

namespace gateway_test {

// Whether this Windows program runs under wine, which says so through ntdll; tests of what wine
// cannot do are skipped there, with the reason.
bool runningUnderWine();

// The Windows name under wine of a file of the Linux host (wine's drive Z: is its root).
std::string windowsPathOf(const std::string& unixPath);

}  // namespace gateway_test
