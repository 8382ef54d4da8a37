#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tlkdrv.h"
#include "vdhost/host_line.h"

namespace vdhost {

// The adapter that turns the line library's notices into the main window's event: the library
// is given this object's window handle, and every notice it posts calls the handler with the
// message number and its value. On Windows the handle is a message-only window, whose
// application messages (WM_USER and up) reach the handler as the thread's message loop dispatches
// them; elsewhere it is a sink the library calls.
class MessageControl {
  public:
    using Handler = std::function<void(std::int32_t message, std::int32_t value)>;

    explicit MessageControl(Handler handler);
    ~MessageControl();
    MessageControl(const MessageControl&) = delete;
    MessageControl& operator=(const MessageControl&) = delete;

    // What hst_sethwnd is given; valid as long as this object lives.
    HstWindow windowHandle();

  private:
    Handler handler_;
#if defined(_WIN32)
    void* window_ = nullptr;  // the HWND; null if the window could not be made
#else
    struct Sink : HstMessageSink {
        MessageControl* owner = nullptr;
    };
    static void post(HstMessageSink* sink, std::int32_t message, std::int32_t value);

    Sink sink_;
#endif
};

// Hands the notices waiting for this thread's message controls to their handlers, in the order
// they were posted, for a run that has no window loop of its own to do it: on Windows the library
// posts them, and a message-only window is only ever given what a loop dispatches. A handler that
// lets events through in turn returns at once and the outer call goes on, so each notice is
// handled once, in order. Elsewhere the library calls the handler itself and nothing waits.
void dispatchPendingNotices();

// What a notice changes in the window: the percent bar and the file name.
class NoticeView {
  public:
    virtual ~NoticeView() = default;
    virtual void showPercent(std::int16_t p) = 0;
    virtual void showFileName(const std::string& name) = 0;
};

// The window's handling of one notice: a progress notice moves the bar to its value taken as a
// 16-bit number; every notice, whatever its number, refreshes the file name from the library.
void handleLineNotice(std::int32_t message, std::int32_t value, HostLine& line, NoticeView& view);

}  // namespace vdhost
