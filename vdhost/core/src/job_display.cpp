#include "vdhost/job_display.h"

namespace vdhost {

void JobDisplay::jobStarted(const CycleHt& ht, JobKind kind) {
    display_.showPercent(0);
    display_.showJobFrames();
    if (const std::optional<JobTypeText> type = jobTypeTextOf(kind)) {
        display_.showStatus(statusTransmitting, *type, ht.record.htId);
    }
}

void JobDisplay::jobEnded(const CycleHt& ht, const JobOutcome& outcome) {
    if (outcome.end != JobEnd::done && outcome.end != JobEnd::failed) {
        return;
    }
    const std::string& id = ht.record.htId;
    display_.showTerminalLabel(ht.place, id,
                               outcome.end == JobEnd::failed ? labelErrorEnd : labelDone);
    display_.showErrorInfo(id, outcome.errorWord);
    display_.hideScale();
}

}  // namespace vdhost
