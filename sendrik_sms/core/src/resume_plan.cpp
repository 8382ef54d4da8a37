#include "sendrik/resume_plan.h"

#include <filesystem>
#include <stdexcept>

#include "app_support/narrow_path.h"
#include "sendrik/file_names.h"
#include "sendrik/list_loader.h"
#include "sendrik/run_journal.h"

namespace sendrik {

DamagedJournalError::DamagedJournalError(const std::string& journal, std::int64_t line)
    : std::runtime_error("cannot resume: line " + std::to_string(line) + " of " + journal +
                         " is damaged, so the journal cannot tell which entries after it were "
                         "sent; nothing was sent. The total and success logs show what went out") {}

ResumePlan MakeResumePlan(const RunState& state) {
    const SmsTable& table = state.Table;
    const std::string& listFileName = state.Options.ListFileName;
    ResumePlan plan;
    plan.ListDigest = ListDigest(ListFilePath(state));
    if (!state.Options.Resume) {
        plan.Pending.resize(static_cast<std::size_t>(table.EntryCount()));
        for (std::int32_t i = 0; i < table.EntryCount(); ++i) {
            plan.Pending[static_cast<std::size_t>(i)] = i;
        }
        return plan;
    }
    const std::string journal = JoinPath(state.Logs.FolderPath, JournalName(state.Logs));
    const JournalContents contents = RunJournal::Read(journal, plan.ListDigest, table.EntryCount());
    if (!contents.Found) {
        throw std::runtime_error("nothing to resume: no unfinished run of " + listFileName + " (" +
                                 journal + " is missing); nothing was sent");
    }
    if (!contents.MatchesList) {
        throw std::runtime_error("cannot resume: " + listFileName +
                                 " has changed since the interrupted run; nothing was sent");
    }
    if (contents.DamagedLine > 0) throw DamagedJournalError(journal, contents.DamagedLine);
    plan.ContinueJournal = true;
    plan.Accepted = contents.Accepted;
    plan.MessageIds = contents.MessageIds;
    plan.Receipted = contents.Receipted;
    for (std::int32_t i = 0; i < table.EntryCount(); ++i) {
        switch (contents.Marks[static_cast<std::size_t>(i)]) {
            case EntryMark::Answered:
                ++plan.Finished;
                break;
            case EntryMark::HandedOver:
                if (!state.Options.ResendUncertain) {
                    plan.Uncertain.push_back(i);
                    ++plan.Finished;
                    break;
                }
                [[fallthrough]];
            case EntryMark::NotHandedOver:
                plan.Pending.push_back(i);
                break;
        }
    }
    return plan;
}

std::optional<std::string> UnfinishedRunNotice(const RunState& state) {
    if (state.Options.Resume) return std::nullopt;
    std::error_code ignored;
    const std::string journal = JoinPath(state.Logs.FolderPath, JournalName(state.Logs));
    // A run that sent everything and kept its journal for receipts finished.
    if (!std::filesystem::exists(app_support::pathFromNarrow(journal), ignored) ||
        RunJournal::KeptForReceipts(journal)) {
        return std::nullopt;
    }
    return "SendrikSMS: an earlier run of " + state.Options.ListFileName +
           " did not finish; this run sends the whole list again (--resume sends only what it "
           "did not finish)";
}

}  // namespace sendrik
