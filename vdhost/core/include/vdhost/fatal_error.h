#pragma once

#include <stdexcept>

namespace vdhost {

// A file or settings error the program cannot go on from: its box has been shown. It is raised
// where the error is met and unwinds to the one place that takes the end step, so that every
// scope on the way (the open line above all) gives back what it holds first.
class FatalError : public std::runtime_error {
  public:
    FatalError() : std::runtime_error("fatal error: the program ends") {}
};

}  // namespace vdhost
