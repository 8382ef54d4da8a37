#pragma once

#include <cstdint>
#include <stdexcept>

#include "sendrik/progress_display.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// "--collect-receipts": takes the delivery receipts of the list's earlier run
// (finished, stopped, killed or resumed) from a gateway bound to receive.
// The message ids come from the run's journal; each receipt is written to the
// delivery log and recorded in the journal before it is acknowledged, until
// none is outstanding or the gateway's receipt wait has passed, and the total
// log's last lines give the counts. A journal of a finished run with nothing
// outstanding any more is removed; one of an unfinished run stays for
// --resume. Throws std::runtime_error, before listening, when the list has no
// journal or has changed since. Returns the receipts still outstanding.
std::int64_t CollectReceipts(const RunState& state, const SmsTable& table, SmsGateway& gateway,
                             ProgressDisplay& display);

}  // namespace sendrik
