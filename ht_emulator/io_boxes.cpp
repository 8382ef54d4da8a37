#include "io_boxes.h"

#include <algorithm>
#include <cstring>

#include "fault_transport.h"
#include "frame_payloads.h"
#include "job_files.h"
#include "job_identity.h"
#include "ymodem_transfer.h"

namespace ht_emulator {
namespace {

const char* jobName(HtJob job) {
    switch (job) {
        case HtJob::Send:
            return "send";
        case HtJob::Receive:
            return "receive";
        case HtJob::Install:
            return "install";
        case HtJob::End:
            break;
    }
    return "end";
}

// The UART error a fault makes the box report; bit 0 for the faults of the HT's own writes.
struct UartError {
    std::uint16_t bit = 0;
    const char* name = "";
};

UartError uartErrorOf(Fault::Kind kind) {
    switch (kind) {
        case Fault::Kind::Parity:
            return {HST_ERR_PARITY, "parity"};
        case Fault::Kind::Framing:
            return {HST_ERR_FRAMING, "framing"};
        case Fault::Kind::Overrun:
            return {HST_ERR_OVERRUN, "overrun"};
        default:
            return {};
    }
}

std::vector<tlkdrv::OutgoingFile> folderFiles(const std::filesystem::path& folder) {
    // An HT sends whatever its folder holds: checking names is the receiving end's duty.
    return tlkdrv::listFiles(folder, "*.*").value_or(std::vector<tlkdrv::OutgoingFile>{});
}

}  // namespace

IoBoxes::IoBoxes(tlkdrv::Transport& line, const tlkdrv::LineSettings& settings,
                 const std::vector<HtPlan>& hts, std::ostream& log, const std::atomic<bool>& stop)
    : transport_(line), settings_(settings), log_(log), stop_(stop), line_(line, stop) {
    for (const auto& ht : hts) {
        Box& box = boxes_[static_cast<std::uint8_t>(ht.box)];
        if (!ht.id.empty()) {
            box.waiting.push_back(ht);
        }
    }
}

bool IoBoxes::allReleased() const {
    return std::all_of(boxes_.begin(), boxes_.end(),
                       [](const auto& entry) { return entry.second.waiting.empty(); });
}

bool IoBoxes::run(bool untilDone) {
    while (!(untilDone && allReleased())) {
        tlkdrv::LineFrame request;
        std::size_t used = 0;
        auto status = tlkdrv::decodeFrame(line_.buffer(), request, used);
        line_.drop(used);
        if (status == tlkdrv::DecodeStatus::Ok) {
            answer(request);
            continue;
        }
        if (status != tlkdrv::DecodeStatus::Incomplete) {
            continue;
        }
        switch (line_.more(200)) {
            case tlkdrv::WaitResult::Ok:
            case tlkdrv::WaitResult::Timeout:
                continue;
            case tlkdrv::WaitResult::Stopped:
                return true;
            case tlkdrv::WaitResult::Failed:
                return false;
        }
    }
    return true;
}

void IoBoxes::reply(std::uint8_t address, char command, std::vector<std::uint8_t> payload) {
    transport_.write(tlkdrv::encodeFrame({address, command, std::move(payload)}));
}

// A file whose end the host acknowledged is safe on the host: sending it again would add it twice
// to an appending host.
std::vector<tlkdrv::OutgoingFile> IoBoxes::filesToSend(const Box& box) const {
    auto files = folderFiles(box.waiting.front().folder);
    std::erase_if(files, [&box](const tlkdrv::OutgoingFile& file) {
        return box.confirmed.count(file.name) != 0;
    });
    return files;
}

HstConnInfo IoBoxes::announceOf(const Box& box) const {
    const HtPlan& ht = box.waiting.front();
    HstConnInfo info{};
    std::memcpy(info.htId, ht.id.data(), HST_ID_LENGTH);
    info.extraValue = tlkdrv::withJobIdentity(0, {box.jobNumber, box.delivered});
    switch (box.installed ? HtJob::End : ht.job) {
        case HtJob::Send: {
            auto files = filesToSend(box);
            info.jobKind = HST_JOB_HT_SENDS;
            info.fileCount = static_cast<std::int32_t>(files.size());
            info.totalBytes = static_cast<std::int32_t>(
                std::min<std::uint64_t>(tlkdrv::totalSize(files), INT32_MAX));
            break;
        }
        case HtJob::Receive:
            info.jobKind = HST_JOB_HOST_SENDS;
            break;
        case HtJob::Install:
            info.jobKind = HST_JOB_HOST_SENDS;
            info.sendKind = HST_SEND_AP_INSTALL;
            break;
        case HtJob::End:
            info.jobKind = HST_JOB_END;
            break;
    }
    return info;
}

void IoBoxes::answer(const tlkdrv::LineFrame& request) {
    auto found = boxes_.find(request.address);
    if (found == boxes_.end()) {
        return;  // no box at this address: silence, as on a real line
    }
    Box& box = found->second;
    switch (request.command) {
        case tlkdrv::frame::kPoll:
            if (box.waiting.empty()) {
                reply(request.address, tlkdrv::frame::kIdle);
            } else {
                reply(request.address, tlkdrv::frame::kAnnounce,
                      tlkdrv::encodeAnnounce(announceOf(box)));
            }
            return;
        case tlkdrv::frame::kJob:
            if (reportsLineError(request.address, box)) {
                return;
            }
            reply(request.address, tlkdrv::frame::kAck);
            if (!box.waiting.empty() && !box.installed && box.waiting.front().job != HtJob::End) {
                logAnnounced(request, box);
                runJob(request.address, box);
            }
            return;
        case tlkdrv::frame::kRelease:
            release(request, box);
            return;
        default:
            return;
    }
}

void IoBoxes::release(const tlkdrv::LineFrame& request, Box& box) {
    if (!box.waiting.empty() && box.releasesLost < box.waiting.front().lostReleases) {
        ++box.releasesLost;
        log_ << "box " << int(request.address) << ' ' << box.waiting.front().id << " release lost"
             << std::endl;
        return;
    }
    if (reportsLineError(request.address, box)) {
        return;
    }
    auto jobNumber = tlkdrv::decodeRelease(request.payload);
    if (!jobNumber) {
        return;
    }
    reply(request.address, tlkdrv::frame::kAck);
    // A release naming another job repeats one whose answer was lost: that HT has gone already.
    if (box.waiting.empty() || (*jobNumber != 0 && *jobNumber != box.jobNumber)) {
        return;
    }
    log_ << "box " << int(request.address) << ' ' << box.waiting.front().id << " released"
         << std::endl;
    box.waiting.pop_front();
    box.installed = false;
    box.lineErrorsReported = 0;
    box.delivered = false;
    box.releasesLost = 0;
    box.confirmed.clear();
    box.jobNumber = static_cast<std::uint16_t>(box.jobNumber == UINT16_MAX ? 1 : box.jobNumber + 1);
}

// A line fault hits the frames that start and end the HT's job, not its polls: the host repeats
// a poll until it gets through, so a fault there would only ever delay the job.
bool IoBoxes::reportsLineError(std::uint8_t address, Box& box) {
    if (box.waiting.empty()) {
        return false;
    }
    const HtPlan& ht = box.waiting.front();
    UartError error = uartErrorOf(ht.fault.kind);
    if (error.bit == 0 || box.lineErrorsReported >= ht.fault.count) {
        return false;
    }
    ++box.lineErrorsReported;
    reply(address, tlkdrv::frame::kLineError, tlkdrv::encodeLineErrors(error.bit));
    log_ << "box " << int(address) << ' ' << ht.id << ' ' << error.name << " error" << std::endl;
    return true;
}

// The counts the host gives the files it sends, to be set beside what arrives.
void IoBoxes::logAnnounced(const tlkdrv::LineFrame& request, const Box& box) {
    const HtPlan& ht = box.waiting.front();
    const std::optional<tlkdrv::JobSize> size = tlkdrv::decodeJobSize(request.payload);
    if (ht.job == HtJob::Send || !size) {
        return;
    }
    log_ << "box " << int(request.address) << ' ' << ht.id << ' ' << jobName(ht.job)
         << ": announced " << size->fileCount << " files, " << size->totalBytes << " bytes"
         << std::endl;
}

void IoBoxes::runJob(std::uint8_t address, Box& box) {
    const HtPlan& ht = box.waiting.front();
    FaultTransport faulty(transport_, ht.fault);
    tlkdrv::LineReader line(faulty, stop_);
    line.buffer() = std::move(line_.buffer());
    line_.clear();
    tlkdrv::TransferOptions options;
    options.blockTimeoutMs = settings_.blockWaitMs();
    options.retries = settings_.retries;
    tlkdrv::TransferResult result = ht.job == HtJob::Send
                                        ? tlkdrv::sendBatch(line, filesToSend(box), options)
                                        : tlkdrv::receiveBatch(line, ht.folder, options);
    log_ << "box " << int(address) << ' ' << ht.id << ' ' << jobName(ht.job) << ": ";
    if (result.outcome == tlkdrv::TransferOutcome::Done) {
        log_ << "done " << result.files.size() << " files" << std::endl;
        box.installed = ht.job == HtJob::Install;
        box.delivered = !box.installed && !ht.repeatsJob;
    } else {
        log_ << "failed" << std::endl;
        if (ht.job == HtJob::Send && !ht.repeatsJob) {
            box.confirmed.insert(result.files.begin(), result.files.end());
            // Every file's end was confirmed, only the batch's end was lost: the job is moved.
            box.delivered = !box.confirmed.empty() && filesToSend(box).empty();
        }
    }
    // What the transfer read past its end goes back to the boxes: the host's next frame (a
    // release, the next box's job) may have come in the same read. The rest (CAN bytes, a
    // block's tail) is junk to the frame decoder, which finds the frame by its start byte and
    // check.
    line_.buffer() = std::move(line.buffer());
}

}  // namespace ht_emulator
