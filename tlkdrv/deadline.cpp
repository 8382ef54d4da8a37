/*
 * Turns the time left into whole milliseconds: 0.2 ms left gives 1.
 */
#include "deadline.h"

namespace tlkdrv {

int Deadline::leftMs() const {
    auto left = at_ - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace tlkdrv
