#include "vdhost/message_control.h"

namespace vdhost {

MessageControl::MessageControl(Handler handler) : handler_(std::move(handler)) {
    sink_.post = &MessageControl::post;
    sink_.owner = this;
}

HstWindow MessageControl::windowHandle() {
    HstMessageSink* sink = &sink_;
    return reinterpret_cast<HstWindow>(sink);
}

void MessageControl::post(HstMessageSink* sink, std::int32_t message, std::int32_t value) {
    MessageControl* owner = static_cast<Sink*>(sink)->owner;
    if (owner->handler_) {
        owner->handler_(message, value);
    }
}

void handleLineNotice(std::int32_t message, std::int32_t value, HostLine& line, NoticeView& view) {
    if (message == progressMessage) {
        view.showPercent(static_cast<std::int16_t>(value));
    }
    view.showFileName(line.hst_getcomfname());
}

}  // namespace vdhost
