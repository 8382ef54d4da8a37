#include "app_support/display_named.h"

#include <cstdlib>

namespace app_support {
namespace {

bool variableIsEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

}  // namespace

bool noDisplayNamed() {
#if defined(__unix__) && !defined(__APPLE__)
    return variableIsEmpty("QT_QPA_PLATFORM") && variableIsEmpty("WAYLAND_DISPLAY") &&
           variableIsEmpty("DISPLAY");
#else
    // Windows and macOS always have a screen to draw on.
    return false;
#endif
}

}  // namespace app_support
