#pragma once

#include <stdexcept>
#include <string>

#include "sendrik/log_plan.h"
#include "sendrik/run_events.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// A line lacking the field the loader reaches for: "List index out of bounds
// (%d)" with the 0-based index 1 or 2.
class ListIndexError : public std::out_of_range {
  public:
    explicit ListIndexError(int index);
    // The same, named by where it happened: "file line N: List index ...".
    ListIndexError(int index, const std::string& where);
    int Index() const { return index_; }

  private:
    int index_;
};

// The list file's path: ListFileName taken from the working directory unless
// it is a full path. The default name "sms.txt" also finds a file whose name
// differs only in letter case.
std::string ListFilePath(const RunState& state);
bool ListFileExists(const RunState& state);

// Reads the whole list file the state names, in its settings' encoding, into
// the table, writing to the logs of the plan and telling the events each entry
// loaded. A missing file is logged and leaves the table empty. A line without
// the needed fields throws ListIndexError and keeps the entries loaded before
// it, and names the file and line; a read or log failure throws
// std::system_error. Usable lines beyond the table's capacity are not loaded;
// the failure and total logs say so.
void LoadList(const RunState& state, const LogPlan& plan, SmsTable& table, IRunEvents& events);

}  // namespace sendrik
