#include "completed_jobs.h"

#include <fstream>
#include <sstream>

#include "file_calls.h"
#include "job_identity.h"

namespace tlkdrv {
namespace {

// An HT's ID may hold any byte, blanks too: it is written as hexadecimal.
std::string hexOf(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::optional<std::string> bytesOf(const std::string& text) {
    if (text.size() != 2 * HST_ID_LENGTH) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        unsigned value = 0;
        if (std::sscanf(text.substr(at, 2).c_str(), "%2x", &value) != 1) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

}  // namespace

CompletedJobs::CompletedJobs(std::filesystem::path file, std::string device)
    : file_(std::move(file)), device_(std::move(device)) {
    load();
}

void CompletedJobs::remember(std::uint8_t address, const HstConnInfo& info) {
    std::uint16_t number = jobIdentityOf(info.extraValue).number;
    if (number != 0) {
        jobs_[address] = {std::string(info.htId, HST_ID_LENGTH), number, info.jobKind};
        save();
    }
}

bool CompletedJobs::contains(std::uint8_t address, const HstConnInfo& announced) const {
    auto found = jobs_.find(address);
    return found != jobs_.end() &&
           found->second.number == jobIdentityOf(announced.extraValue).number &&
           found->second.jobKind == announced.jobKind &&
           found->second.htId == std::string(announced.htId, HST_ID_LENGTH);
}

void CompletedJobs::forget(std::uint8_t address) {
    if (jobs_.erase(address) != 0) {
        save();
    }
}

// One line for the device, then one a job: address, ID in hexadecimal, number, kind.
void CompletedJobs::load() {
    std::ifstream in(*file_);
    std::string device;
    if (!std::getline(in, device) || device != device_) {
        return;
    }
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        unsigned address = 0;
        std::string id;
        unsigned number = 0;
        std::int32_t kind = 0;
        const auto htId = (fields >> address >> id >> number >> kind) ? bytesOf(id) : std::nullopt;
        if (htId && address <= 0xFF && number != 0 && number <= 0xFFFF) {
            jobs_[static_cast<std::uint8_t>(address)] = {*htId, static_cast<std::uint16_t>(number),
                                                         kind};
        }
    }
}

// Written under another name, flushed and renamed: a write cut off leaves the file before it. A
// file that cannot be written leaves the jobs in memory only, as without a file. Once every
// release was confirmed the file goes.
void CompletedJobs::save() const {
    if (!file_) {
        return;
    }
    if (jobs_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(*file_, ignored);
        return;
    }
    std::string text = device_ + "\n";
    for (const auto& [address, job] : jobs_) {
        text += std::to_string(address) + " " + hexOf(job.htId) + " " + std::to_string(job.number) +
                " " + std::to_string(job.jobKind) + "\n";
    }
    std::filesystem::path fresh = *file_;
    fresh += ".new";
    if (writeWholeFile(fresh, text)) {
        replaceFile(fresh, *file_);
    }
}

}  // namespace tlkdrv
