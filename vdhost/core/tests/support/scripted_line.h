#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vdhost/host_line.h"

namespace vdhost::testing {

// A line library that answers from a script and records every call as a short text ("open 1",
// "polling 16", "filerecv", "disconnect 1", "close"). hst_stopreq makes the next polling, record
// or transfer call answer -11, as the real library does with the call under way.
class ScriptedLine : public HostLine {
  public:
    // What one hst_filerecv or hst_filesend does: its action runs first (it may write files, or
    // press Cancel as the window would while the library lets messages through), then result.
    struct Transfer {
        std::int16_t result = 0;
        std::function<void(const std::string& where, ConnInfo& record)> action;
    };

    std::int16_t openResult = 0;
    std::deque<std::int16_t> pollResults;    // beyond the script: 0, nobody connected
    std::deque<ConnInfo> records;            // filled in by the record calls, in order
    std::deque<std::int16_t> recordResults;  // beyond the script: 0
    std::deque<Transfer> transfers;          // beyond the script: 0, nothing done
    std::deque<std::int16_t> errorWords;     // beyond the script: 0
    std::int16_t idtbladdResult = 0;
    // A run polling beyond this many calls is stuck: the test fails instead of hanging.
    int pollLimit = 10000;

    std::vector<std::string> calls;
    std::vector<std::string> registeredIds;
    std::vector<std::string> transferPlaces;  // directory or pattern of each transfer
    std::vector<ConnInfo> sentRecords;        // the record as hst_filesend got it
    std::vector<ConnInfo> releasedRecords;    // the records of hst_disconnect(0, ...)
    LineParam openedWith;
    std::vector<std::int16_t> polledBoxCounts;

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The calls that open, release, stop, move files and close, in order: what a run's end is
    // judged by.
    std::vector<std::string> lineCalls() const {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            if (call.starts_with("open") || call.starts_with("disconnect") || call == "close" ||
                call == "stopreq" || call == "filerecv" || call == "filesend") {
                kept.push_back(call);
            }
        }
        return kept;
    }

    std::int16_t hst_open(std::int16_t port, const LineParam& param) override {
        calls.push_back("open " + std::to_string(port));
        openedWith = param;
        return openResult;
    }
    std::int16_t hst_idtblclr() override {
        calls.push_back("idtblclr");
        registeredIds.clear();
        return 0;
    }
    std::int16_t hst_idtbladd(const std::string& htId) override {
        calls.push_back("idtbladd " + htId);
        registeredIds.push_back(htId);
        return idtbladdResult;
    }
    std::int16_t hst_polling(std::int32_t& value, std::int16_t boxCount) override {
        calls.push_back("polling");
        polledBoxCounts.push_back(boxCount);
        EXPECT_EQ(value, 1);
        if (static_cast<int>(polledBoxCounts.size()) > pollLimit) {
            ADD_FAILURE() << "the run keeps polling";
            throw std::runtime_error("stuck polling");
        }
        if (takeStop()) {
            return hstStopped;
        }
        return next(pollResults, std::int16_t{0});
    }
    std::int16_t hst_getcinffirst(ConnInfo& info) override {
        return readRecord("getcinffirst", info);
    }
    std::int16_t hst_getcinfnext(ConnInfo& info) override {
        return readRecord("getcinfnext", info);
    }
    std::int16_t hst_filerecv(const std::string& directory, ConnInfo& info) override {
        return transfer("filerecv", directory, info);
    }
    std::int16_t hst_filesend(const std::string& pattern, ConnInfo& info) override {
        sentRecords.push_back(info);
        return transfer("filesend", pattern, info);
    }
    std::int16_t hst_geterrinf() override {
        calls.push_back("geterrinf");
        return next(errorWords, std::int16_t{0});
    }
    std::string hst_getcomfname() override { return {}; }
    std::int16_t hst_stopreq() override {
        calls.push_back("stopreq");
        stopPending_ = true;
        return 0;
    }
    std::int16_t hst_disconnect(std::int16_t mode, const ConnInfo& info) override {
        calls.push_back("disconnect " + std::to_string(mode));
        if (mode == 0) {
            releasedRecords.push_back(info);
        } else {
            EXPECT_EQ(info, ConnInfo{}) << "a cycle is ended with the empty record";
        }
        return 0;
    }
    std::int16_t hst_close() override {
        calls.push_back("close");
        return 0;
    }

  private:
    template <typename T>
    static T next(std::deque<T>& script, T beyond) {
        if (script.empty()) {
            return beyond;
        }
        T value = std::move(script.front());
        script.pop_front();
        return value;
    }

    bool takeStop() { return std::exchange(stopPending_, false); }

    std::int16_t readRecord(const std::string& call, ConnInfo& info) {
        calls.push_back(call);
        if (takeStop()) {
            return hstStopped;
        }
        info = next(records, ConnInfo{});
        return next(recordResults, std::int16_t{0});
    }

    std::int16_t transfer(const std::string& call, const std::string& where, ConnInfo& info) {
        calls.push_back(call);
        transferPlaces.push_back(where);
        Transfer step = next(transfers, Transfer{});
        if (step.action) {
            step.action(where, info);
        }
        return takeStop() ? hstStopped : step.result;
    }

    bool stopPending_ = false;
};

}  // namespace vdhost::testing
