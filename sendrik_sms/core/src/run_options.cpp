#include "sendrik/run_options.h"

#include <algorithm>

namespace sendrik {
namespace {

// Takes the resume options out of the arguments into the options.
void TakeResumeOptions(std::vector<std::string>& arguments, RunOptions& options) {
    std::erase_if(arguments, [&options](const std::string& argument) {
        if (argument == "--resend-uncertain") options.ResendUncertain = true;
        if (argument == "--resume" || argument == "--resend-uncertain") {
            options.Resume = true;
            return true;
        }
        return false;
    });
}

// True when the collection's list was there to take.
bool TakeCollection(std::vector<std::string>& arguments, RunOptions& options) {
    const auto collect = std::find(arguments.begin(), arguments.end(), "--collect-receipts");
    if (collect == arguments.end()) return true;
    if (collect + 1 == arguments.end()) return false;
    options.CollectReceipts = true;
    options.ListFileName = *(collect + 1);
    arguments.erase(collect, collect + 2);
    return true;
}

}  // namespace

ProgressRequest TakeProgressOptions(std::vector<std::string>& arguments) {
    ProgressRequest request = ProgressRequest::Default;
    std::erase_if(arguments, [&request](const std::string& argument) {
        if (argument == "--progress") request = ProgressRequest::Forced;
        if (argument == "--quiet") request = ProgressRequest::Quiet;
        return argument == "--progress" || argument == "--quiet";
    });
    return request;
}

RunOptions ParseRunOptions(std::vector<std::string> arguments) {
    RunOptions options;
    TakeResumeOptions(arguments, options);
    if (!TakeCollection(arguments, options)) {
        options.Refusal =
            "--collect-receipts needs the list whose receipts to collect: SendrikSMS "
            "--collect-receipts LISTFILE [address port]";
        return options;
    }
    if (arguments.size() >= 2) {
        options.ServerIP = arguments[0];
        options.ServerPort = arguments[1];
    }
    if (arguments.size() == 3) options.ListFileName = arguments[2];
    return options;
}

}  // namespace sendrik
