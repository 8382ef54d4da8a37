#pragma once

#include <string>

#include "sendrik/run_lock.h"

namespace sendrik {

// What a run is told when another run holds the lock file at path.
ListLockedError HeldByAnotherRun(const std::string& path);

}  // namespace sendrik
