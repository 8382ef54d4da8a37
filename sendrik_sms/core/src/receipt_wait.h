#pragma once

#include <chrono>
#include <cstdint>

#include "receipt_desk.h"
#include "sendrik/run_events.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// Gives the gateway the desk as its receipt sink for as long as this lives.
class ReceiptSinkHookup {
  public:
    ReceiptSinkHookup(ISmsGateway& gateway, ReceiptDesk& desk) : gateway_(gateway) {
        gateway_.SetReceiptSink(&desk);
    }
    ~ReceiptSinkHookup() { gateway_.SetReceiptSink(nullptr); }
    ReceiptSinkHookup(const ReceiptSinkHookup&) = delete;
    ReceiptSinkHookup& operator=(const ReceiptSinkHookup&) = delete;

  private:
    ISmsGateway& gateway_;
};

// Listens for the receipts still outstanding until none is, `wait` has
// passed or a stop signal came, telling the counts meanwhile; then the total
// log's last lines give the gateway's receipt notice (a fallback it made)
// and the counts. A gateway that fails ends the listening, and the total log
// says why; the receipts it leaves outstanding can be collected later.
// Returns how many are outstanding.
std::int64_t WaitForReceipts(const RunState& state, ISmsGateway& gateway, ReceiptDesk& desk,
                             IRunEvents& events, std::chrono::seconds wait);

}  // namespace sendrik
