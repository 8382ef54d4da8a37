#pragma once

#include <cstdint>
#include <stdexcept>

#include "sendrik/run_events.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// "--collect-receipts": takes the delivery receipts of the list's earlier run
// (finished, stopped, killed or resumed) from a gateway bound to receive.
// The message ids come from the run's journal; each receipt is written to the
// delivery log and recorded in the journal before it is acknowledged, until
// none is outstanding or the gateway's receipt wait has passed, and the total
// log's last lines give the counts. A journal of a finished run with nothing
// outstanding any more is removed; one of an unfinished run stays for
// --resume. The gateway's notices go to the total log and, with the counts, to
// the events. Throws std::runtime_error, before listening, when the list has no
// journal or has changed since. Returns the receipts still outstanding.
std::int64_t CollectReceipts(const RunState& state, ISmsGateway& gateway, IRunEvents& events);

}  // namespace sendrik
