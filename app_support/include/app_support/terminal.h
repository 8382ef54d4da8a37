#pragma once

namespace app_support {

// True when standard error goes to a terminal (a person watching), false for a file, a pipe or
// a scheduler's log: what a program draws there for a person must not end up in those.
bool stderrIsTerminal();

}  // namespace app_support
