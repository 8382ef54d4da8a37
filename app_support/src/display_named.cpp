#include "app_support/display_named.h"

#include <cstdlib>

namespace app_support {

#if defined(__unix__) && !defined(__APPLE__)

namespace {

bool variableIsEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

}  // namespace

bool noDisplayNamed() {
    return variableIsEmpty("QT_QPA_PLATFORM") && variableIsEmpty("WAYLAND_DISPLAY") &&
           variableIsEmpty("DISPLAY");
}

#else

// Windows and macOS always have a screen to draw on.
bool noDisplayNamed() {
    return false;
}

#endif

}  // namespace app_support
