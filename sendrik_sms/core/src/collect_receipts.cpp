#include "sendrik/collect_receipts.h"

#include "gateway_events.h"
#include "receipt_wait.h"
#include "sendrik/file_names.h"
#include "sendrik/list_loader.h"
#include "sendrik/resume_plan.h"
#include "sendrik/run_journal.h"

namespace sendrik {

std::int64_t CollectReceipts(const RunState& state, ISmsGateway& gateway, IRunEvents& events) {
    const SmsTable& table = state.Table;
    const std::string& listFileName = state.Options.ListFileName;
    const std::uint64_t digest = ListDigest(ListFilePath(state));
    const std::string path = JoinPath(state.Logs.FolderPath, JournalName(state.Logs));
    const JournalContents contents = RunJournal::Read(path, digest, table.EntryCount());
    if (!contents.Found) {
        throw std::runtime_error("nothing to collect: no run of " + listFileName +
                                 " waits for receipts (" + path + " is missing)");
    }
    if (!contents.MatchesList) {
        throw std::runtime_error("cannot collect receipts: " + listFileName +
                                 " has changed since its run");
    }
    if (contents.DamagedLine > 0) {
        throw std::runtime_error("cannot collect receipts: line " +
                                 std::to_string(contents.DamagedLine) + " of " + path +
                                 " is damaged, so the message ids after it are unknown");
    }
    RunJournal journal(path, digest, table.EntryCount(), true);
    const ReceiptSettings receipts = gateway.Receipts();
    ReceiptDesk desk(state.Logs, table, receipts.IdForm, journal);
    desk.ExpectRecorded(contents.MessageIds, contents.Receipted);
    std::int64_t outstanding = 0;
    {
        const ReceiptSinkHookup hookup(gateway, desk);
        TotalLogGatewayLines totalLines(state.Logs);
        RunEventsFanout runEvents{&totalLines, &events};
        GatewayEvents gatewayEvents(runEvents);
        const GatewayEventsHookup eventsHookup(gateway, gatewayEvents);
        outstanding = WaitForReceipts(state, gateway, desk, runEvents, receipts.Wait);
    }
    journal.Flush();
    if (outstanding == 0 && contents.SendingDone) journal.Finish();
    return outstanding;
}

}  // namespace sendrik
