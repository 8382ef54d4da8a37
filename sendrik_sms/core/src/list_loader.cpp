#include "sendrik/list_loader.h"

#include <filesystem>
#include <string_view>

#include "app_support/name_ignoring_case.h"
#include "app_support/narrow_path.h"
#include "run_logs.h"
#include "sendrik/list_encoding.h"
#include "sendrik/list_file_reader.h"
#include "sendrik/list_line.h"
#include "sendrik/sendrik_common.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {
namespace {

constexpr std::string_view kFieldGap = "      ";

std::string IndexErrorText(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

void LogEntry(RunLogs& logs, const TSMSCounter& entry) {
    // Leaves before the line is put together, which would be wasted work for each entry with the
    // total log off.
    if (!logs.TotalOn()) {
        return;
    }
    std::string line(entry.Field1);
    line.append(kFieldGap).append(entry.Digits2);
    line.append(kFieldGap).append(entry.Digits3);
    line.append(kFieldGap).append(entry.Message);
    logs.Total(line);
}

// The table holds no more: the rest of the list is not sent.
void LogCapacityReached(RunLogs& logs, std::int64_t lineNumber) {
    const std::string text = SystemText(
        texts::kCapacityReached + std::to_string(SmsTable::kCapacity) +
        texts::kCapacityReachedCount + std::to_string(lineNumber) + texts::kCapacityReachedLine);
    logs.FailureAlways(text);
    logs.Total(text);
}

// A usable line: one whose second field is not blank.
bool IsUsable(const ListFields& fields) {
    if (fields.Count < 2) {
        throw ListIndexError(1);
    }
    return !TrimControls(fields.Field[1]).empty();
}

// A line's entry before the table takes it: the texts made from the line,
// which the entry's views point into.
struct LineEntry {
    std::string_view Field1;
    std::string Digits2;
    std::string Digits3;
    MessageText Message;

    // The view points into this entry and, for Field1, into the reader's line, so it must be used
    // before either changes.
    TSMSCounter View() const { return {Field1, Digits2, Digits3, Message.View()}; }
};

void FillEntry(std::string_view line, const ListFields& fields, CodePage codePage,
               LineEntry& entry) {
    if (fields.Count < 3) {
        throw ListIndexError(2);
    }
    entry.Field1 = fields.Field[0];
    entry.Digits2 = OnlyDigits(fields.Field[1]);
    entry.Digits3 = OnlyDigits(fields.Field[2]);
    entry.Message = CutMessage(line, fields.MessageStart(line), codePage);
}

std::string LineName(const RunState& state, std::int64_t lineNumber) {
    return state.Options.ListFileName + " line " + std::to_string(lineNumber);
}

// A line that cannot be brought into the system code page stops the loading
// and leaves the table empty: the list is read wrong, so none of it is sent.
std::string_view SystemLine(ListLineDecoder& decoder, std::string_view fileLine,
                            const RunState& state, std::int64_t lineNumber, SmsTable& table) {
    try {
        return decoder.ToSystem(fileLine);
    } catch (const ListRefusedError& error) {
        table.Clear();
        throw ListRefusedError(LineName(state, lineNumber) + ": " + error.what());
    }
}

}  // namespace

ListIndexError::ListIndexError(int index)
    : std::out_of_range(IndexErrorText(index)), index_(index) {}

ListIndexError::ListIndexError(int index, const std::string& where)
    : std::out_of_range(where + ": " + IndexErrorText(index)), index_(index) {}

std::string ListFilePath(const RunState& state) {
    const std::string& name = state.Options.ListFileName;
    std::filesystem::path path =
        app_support::pathFromNarrow(state.WorkingDirectory) / app_support::pathFromNarrow(name);
    if (name == texts::kListFileName) {
        path = app_support::existingNameIgnoringCase(path);
    }
    return app_support::narrowFromPath(path);
}

bool ListFileExists(const RunState& state) {
    std::error_code error;
    const auto status =
        std::filesystem::status(app_support::pathFromNarrow(ListFilePath(state)), error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void LoadList(const RunState& state, const LogPlan& plan, SmsTable& table, IRunEvents& events) {
    table.Clear();
    events.ListLoading();

    RunLogs logs(plan);
    if (!ListFileExists(state)) {
        const std::string text = state.Options.ListFileName + SystemText(texts::kListMissing);
        logs.FailureAlways(text);
        logs.Total(text);
        return;
    }

    const std::string path = ListFilePath(state);
    ListFileReader reader(path);
    ListLineDecoder decoder(
        ListCharacterSet(path, reader.Mark(), ParseListEncoding(state.Settings.ListEncoding)),
        state.TextCharacterSet);
    std::string_view fileLine;
    LineEntry entry;
    for (std::int64_t lineNumber = 1; reader.NextLine(fileLine); ++lineNumber) {
        const std::string_view line = SystemLine(decoder, fileLine, state, lineNumber, table);
        const ListFields fields = SplitListLine(line, state.TextCodePage);
        try {
            if (!IsUsable(fields)) {
                continue;
            }
            if (table.EntryCount() == SmsTable::kCapacity) {
                LogCapacityReached(logs, lineNumber);
                break;
            }
            FillEntry(line, fields, state.TextCodePage, entry);
        } catch (const ListIndexError& error) {
            throw ListIndexError(error.Index(), LineName(state, lineNumber));
        }
        // Counted only once its total-log line is written.
        LogEntry(logs, entry.View());
        table.Add(entry.View());
        events.EntryLoaded(table.EntryCount());
    }
    logs.Total(SystemText(texts::kEntryCount + std::to_string(table.EntryCount())));
}

}  // namespace sendrik
