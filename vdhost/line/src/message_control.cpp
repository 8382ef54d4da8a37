#include "vdhost/message_control.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vdhost {

#if defined(_WIN32)

namespace {

constexpr wchar_t noticeWindowClass[] = L"vdhostLineNotices";
// Where the registered-string range begins, which is no application's message number.
constexpr UINT firstRegisteredMessage = 0xC000;

// The library posts (message, percent, 0); system messages below WM_USER and registered ones keep
// their default handling.
LRESULT CALLBACK noticeWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler =
        reinterpret_cast<MessageControl::Handler*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (handler != nullptr && *handler && message >= WM_USER && message < firstRegisteredMessage) {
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

void dispatchPendingNotices() {
    // Within the thread only: the notice windows belong to the thread that made them.
    static thread_local bool dispatching = false;
    if (dispatching) {
        return;
    }
    dispatching = true;
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_USER, firstRegisteredMessage - 1, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
    dispatching = false;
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

void dispatchPendingNotices() {}

#endif

void handleLineNotice(std::int32_t message, std::int32_t value, HostLine& line, NoticeView& view) {
    if (message == progressMessage) {
        view.showPercent(static_cast<std::int16_t>(value));
    }
    view.showFileName(line.hst_getcomfname());
}

}  // namespace vdhost
