#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sendrik/run_state.h"

namespace sendrik {

// What a send run is to do with the list, after reading its journal.
struct ResumePlan {
    std::vector<std::int32_t> Pending;    // entries to send, in list order
    std::vector<std::int32_t> Uncertain;  // handed over without an answer, not sent again
    std::int32_t Finished = 0;            // answered in the interrupted run
    std::int32_t Accepted = 0;            // of those, accepted
    bool ContinueJournal = false;
    std::uint64_t ListDigest = 0;
    // From the journal: the message ids of the entries accepted before, and
    // which of them have their receipt, so that their receipts still match.
    std::unordered_map<std::int32_t, std::string> MessageIds;
    std::unordered_set<std::int32_t> Receipted;
};

// A journal with a damaged record among its whole lines: what the records
// after it say is unknown, so a resume could send again what they say was
// answered.
class DamagedJournalError : public std::runtime_error {
  public:
    DamagedJournalError(const std::string& journal, std::int64_t line);
};

// Without --resume every entry is pending and the journal starts afresh. With
// it, answered entries are skipped, and entries handed over without an answer
// are uncertain (or pending again with --resend-uncertain). Throws
// std::runtime_error, before anything is sent, when there is no journal of an
// unfinished run or the list has changed since it was written, and
// DamagedJournalError when a record in it is damaged.
ResumePlan MakeResumePlan(const RunState& state);

// A line for the user when the list has an unfinished run and this start
// sends the whole list again; nothing otherwise.
std::optional<std::string> UnfinishedRunNotice(const RunState& state);

}  // namespace sendrik
