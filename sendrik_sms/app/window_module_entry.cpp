// The entry point of SendrikSMS's window module (window_session.h), the module's only exported
// symbol.
#include <cstring>
#include <type_traits>

#include "qt_window_session.h"

APP_SUPPORT_MODULE_ENTRY sendrik::IWindowSession* sendrik_open_window_session(
    char** argv, const char* programVersion) {
    if (std::strcmp(programVersion, SENDRIK_VERSION) != 0) return nullptr;
    return new sendrik::QtWindowSession(argv);
}

// The program finds the entry point by name alone: a change of its type must fail here, not in a
// run.
static_assert(
    std::is_same_v<decltype(&sendrik_open_window_session), sendrik::OpenWindowSessionRoutine>);
