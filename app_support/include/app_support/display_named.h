#pragma once

namespace app_support {

// True when neither a display nor a Qt platform is named, so that nobody could see a window and a
// program that can do its work without one need not make one, nor load a window library. Asks
// only the environment: no toolkit is needed to answer.
bool noDisplayNamed();

}  // namespace app_support
