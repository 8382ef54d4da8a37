#include "vdhost/message_control.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdint>
#include <utility>
#include <vector>

namespace vdhost {
namespace {

using Notice = std::pair<std::int32_t, std::int32_t>;

// What the line library does with one notice: on Windows it posts the window message and goes on,
// elsewhere it calls the sink it was given.
void postAsTheLibrary(HstWindow window, std::int32_t message, std::int32_t value) {
#if defined(_WIN32)
    ASSERT_TRUE(::PostMessageW(reinterpret_cast<HWND>(window), static_cast<UINT>(message),
                               static_cast<WPARAM>(value), 0));
#else
    auto* sink = reinterpret_cast<HstMessageSink*>(window);
    sink->post(sink, message, value);
#endif
}

std::vector<Notice> progressFrom0To(std::int32_t last) {
    std::vector<Notice> notices;
    for (std::int32_t percent = 0; percent <= last; ++percent) {
        notices.emplace_back(progressMessage, percent);
    }
    return notices;
}

TEST(MessageControl, notices_reach_the_handler_once_each_in_the_order_posted) {
    std::vector<Notice> handled;
    MessageControl control(
        [&](std::int32_t message, std::int32_t value) { handled.emplace_back(message, value); });
    ASSERT_NE(control.windowHandle(), 0);
    for (const auto& [message, value] : progressFrom0To(100)) {
        postAsTheLibrary(control.windowHandle(), message, value);
    }
    dispatchPendingNotices();
    EXPECT_EQ(handled, progressFrom0To(100));

    dispatchPendingNotices();
    EXPECT_EQ(handled, progressFrom0To(100)) << "a notice handled twice";
}

// The run lets events through from inside each notice, as its Cancel and stop checks need.
TEST(MessageControl, a_handler_that_lets_events_through_keeps_each_notice_once_and_in_order) {
    std::vector<Notice> handled;
    MessageControl control([&](std::int32_t message, std::int32_t value) {
        handled.emplace_back(message, value);
        dispatchPendingNotices();
    });
    for (const auto& [message, value] : progressFrom0To(50)) {
        postAsTheLibrary(control.windowHandle(), message, value);
    }
    dispatchPendingNotices();
    EXPECT_EQ(handled, progressFrom0To(50));
}

TEST(MessageControl, each_control_hears_only_the_notices_posted_to_it) {
    std::vector<Notice> first;
    std::vector<Notice> second;
    MessageControl one([&](std::int32_t m, std::int32_t v) { first.emplace_back(m, v); });
    MessageControl two([&](std::int32_t m, std::int32_t v) { second.emplace_back(m, v); });
    postAsTheLibrary(one.windowHandle(), progressMessage, 10);
    postAsTheLibrary(two.windowHandle(), progressMessage, 20);
    postAsTheLibrary(one.windowHandle(), progressMessage + 1, 30);
    dispatchPendingNotices();
    EXPECT_EQ(first, (std::vector<Notice>{{progressMessage, 10}, {progressMessage + 1, 30}}));
    EXPECT_EQ(second, (std::vector<Notice>{{progressMessage, 20}}));
}

}  // namespace
}  // namespace vdhost
