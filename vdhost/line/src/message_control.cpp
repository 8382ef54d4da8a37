/*
 * Turns the notices that a line library posts during its calls into calls of one handler. On
 * Windows the control owns a message-only window whose user data points at the stored handler;
 * elsewhere it offers a sink whose post function finds the control again through its owner field.
 * In both builds windowHandle gives the value to pass to hst_sethwnd. handleLineNotice is the step
 * after that: it updates a view from one notice.
 */
#include "vdhost/message_control.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vdhost {

#if defined(_WIN32)

namespace {

constexpr wchar_t noticeWindowClass[] = L"vdhostLineNotices";

// The library posts (message, percent, 0); system messages below WM_USER keep their default
// handling, and the registered-string range above 0xBFFF is no application's message number.
LRESULT CALLBACK noticeWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler =
        reinterpret_cast<MessageControl::Handler*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive while the window is still being created find no user data yet, so they
    // take the default path below.
    if (handler != nullptr && *handler && message >= WM_USER && message < 0xC000) {
        (*handler)(static_cast<std::int32_t>(message), static_cast<std::int32_t>(wParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND createNoticeWindow() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &noticeWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = noticeWindowClass;
    // A second control finds the class already registered, which is as good.
    ::RegisterClassExW(&windowClass);
    return ::CreateWindowExW(0, noticeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             instance, nullptr);
}

}  // namespace

MessageControl::MessageControl(Handler handler) : handler_(std::move(handler)) {
    HWND window = createNoticeWindow();
    // The window keeps the address of handler_ itself, so that address must stay valid as long as
    // the window lives.
    if (window != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handler_));
    }
    window_ = window;
}

MessageControl::~MessageControl() {
    if (window_ != nullptr) {
        ::DestroyWindow(static_cast<HWND>(window_));
    }
}

HstWindow MessageControl::windowHandle() {
    return reinterpret_cast<HstWindow>(window_);
}

#else

MessageControl::MessageControl(Handler handler) : handler_(std::move(handler)) {
    sink_.post = &MessageControl::post;
    sink_.owner = this;
}

MessageControl::~MessageControl() = default;

HstWindow MessageControl::windowHandle() {
    // Converted to the base type first, because post gets this address back as an HstMessageSink
    // and casts it down to Sink.
    HstMessageSink* sink = &sink_;
    return reinterpret_cast<HstWindow>(sink);
}

void MessageControl::post(HstMessageSink* sink, std::int32_t message, std::int32_t value) {
    MessageControl* owner = static_cast<Sink*>(sink)->owner;
    if (owner->handler_) {
        owner->handler_(message, value);
    }
}

#endif

void handleLineNotice(std::int32_t message, std::int32_t value, HostLine& line, NoticeView& view) {
    if (message == progressMessage) {
        view.showPercent(static_cast<std::int16_t>(value));
    }
    view.showFileName(line.hst_getcomfname());
}

}  // namespace vdhost
