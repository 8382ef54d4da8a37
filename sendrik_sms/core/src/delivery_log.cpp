#include "delivery_log.h"

#include "run_logs.h"
#include "sendrik/file_names.h"
#include "sendrik/sendrik_common.h"

namespace sendrik {
namespace {

constexpr std::string_view kNone = "-";
constexpr std::string_view kGap = "  ";

// A field as the SMSC wrote it, with every control byte (a line end among
// them, which would forge a line of its own) shown as '?'.
std::string Shown(std::string_view field) {
    if (field.empty()) return std::string(kNone);
    std::string shown(field);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

}  // namespace

DeliveryLog::DeliveryLog(const LogPlan& plan)
    : plan_(plan), log_(JoinPath(plan.FolderPath, DeliveryLogName(plan))) {}

void DeliveryLog::Matched(std::int32_t entryNumber, std::string_view name,
                          std::string_view destination, const DeliveryReceipt& receipt) {
    Write(std::to_string(entryNumber), name, destination, receipt);
}

void DeliveryLog::OpenToCheck() {
    RunLogs::OpenToCheck(plan_, log_);
}

void DeliveryLog::Unmatched(const DeliveryReceipt& receipt) {
    Write(kNone, kNone, kNone, receipt);
}

void DeliveryLog::Write(std::string_view entry, std::string_view name, std::string_view destination,
                        const DeliveryReceipt& receipt) {
    if (plan_.LogType == 1) return;
    std::string text(entry);
    text.append(kGap).append(name.empty() ? kNone : name);
    text.append(kGap).append(destination.empty() ? kNone : destination);
    for (const std::string* field :
         {&receipt.MessageId, &receipt.State, &receipt.Error, &receipt.DoneDate}) {
        text.append(kGap).append(Shown(*field));
    }
    log_.Append(FormatLogLine(plan_.LogType, LocalLogStamp(), text));
    plan_.CreatedLogs.Written(log_.Path());
}

}  // namespace sendrik
