#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "log_file.h"
#include "sendrik/delivery_receipt.h"
#include "sendrik/log_plan.h"

namespace sendrik {

// The delivery log of a list: one line per receipt that told something new,
// written as the other logs are (the stamp form of "Log Type", CR LF, each
// line whole in its file when the call returns). A line holds the entry
// number, the name, the destination, the message id, the final state, the
// error code and the done date, two spaces apart; a field the receipt lacks
// reads "-". A receipt for no message of the list has "-" for the first three.
class DeliveryLog {
  public:
    explicit DeliveryLog(const LogPlan& plan);

    void Matched(std::int32_t entryNumber, std::string_view name, std::string_view destination,
                 const DeliveryReceipt& receipt);
    void Unmatched(const DeliveryReceipt& receipt);
    // Opens the log and closes it again, as RunLogs::OpenEnabled does.
    void OpenToCheck();

  private:
    void Write(std::string_view entry, std::string_view name, std::string_view destination,
               const DeliveryReceipt& receipt);

    const LogPlan& plan_;
    LogFile log_;
};

}  // namespace sendrik
