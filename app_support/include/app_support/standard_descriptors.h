#pragma once

namespace app_support {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, as a
// program started with standard input, output or error closed finds them:
// otherwise the first file or socket the program opens takes that number,
// and its own messages to standard error go into it. Call it first thing.
void openClosedStandardDescriptors();

}  // namespace app_support
