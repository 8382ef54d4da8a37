/*
 * Builds the lines of a list's delivery log and appends them to its file. Matched and Unmatched
 * both end in Write, which joins the fields, adds the stamp and hands the line to the log file.
 * The run state is held by reference, so it must outlive the log.
 */
#include "delivery_log.h"

#include "sendrik/file_names.h"
#include "sendrik/sendrik_common.h"

namespace sendrik {
namespace {

constexpr std::string_view kNone = "-";
constexpr std::string_view kGap = "  ";

std::string_view OrNone(std::string_view field) {
    return field.empty() ? kNone : field;
}

}  // namespace

std::string DeliveryLogName(const RunState& state) {
    return state.ListFileName + ".DELIVERY.Log";
}

TDeliveryLog::TDeliveryLog(const RunState& state)
    : state_(state), log_(JoinPath(state.LogFolderPath, DeliveryLogName(state))) {}

void TDeliveryLog::Matched(std::int32_t entryNumber, std::string_view name,
                           std::string_view destination, const TDeliveryReceipt& receipt) {
    Write(std::to_string(entryNumber), name, destination, receipt);
}

void TDeliveryLog::Unmatched(const TDeliveryReceipt& receipt) {
    Write(kNone, kNone, kNone, receipt);
}

void TDeliveryLog::Write(std::string_view entry, std::string_view name,
                         std::string_view destination, const TDeliveryReceipt& receipt) {
    // Since the file is opened at its first Append, this log type does not even create it.
    if (state_.LogType == 1) return;
    std::string text(entry);
    // Entry 7 with name A and nothing else known reads "7  A  -  -  -  -  -".
    for (const std::string_view field :
         {OrNone(name), OrNone(destination), OrNone(receipt.MessageId), OrNone(receipt.State),
          OrNone(receipt.Error), OrNone(receipt.DoneDate)}) {
        text.append(kGap).append(field);
    }
    log_.Append(FormatLogLine(state_.LogType, LocalLogStamp(), text));
}

}  // namespace sendrik
