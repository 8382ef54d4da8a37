#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sendrik {

// What the window shows of loading and sending. The core produces the texts;
// the window only puts them into its controls. Calls come once per loaded
// line and several times per message, up to 500,001 times in a run, on the
// caller's thread; an implementation keeps each call cheap. WindowRunView
// makes them from the run's events.
class IProgressDisplay {
  public:
    virtual ~IProgressDisplay() = default;

    virtual void SetTotalCaption(std::string_view caption) = 0;      // lblTotal
    virtual void SetTotalSendCaption(std::string_view caption) = 0;  // lblTotalSend
    virtual void SetSuccSendCaption(std::string_view caption) = 0;   // lblSuccSend
    // Maximum of both pbTotal and pbSuccess (minimum 0, step 1).
    virtual void SetProgressMaximum(std::int32_t maximum) = 0;
    virtual void SetTotalPosition(std::int32_t position) = 0;    // pbTotal
    virtual void SetSuccessPosition(std::int32_t position) = 0;  // pbSuccess
};

// "전체 : N", the messages handed to the server so far.
std::string TotalSendCaption(std::int32_t handedOver);
// "성공 : N", the messages the server accepted.
std::string SuccSendCaption(std::int32_t successCount);

}  // namespace sendrik
