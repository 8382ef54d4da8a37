#include "vdhost/messages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "vdhost/text_table.h"

namespace vdhost {
namespace {

constexpr int appErrorBase = 700;
constexpr int fileErrorBase = 900;

constexpr std::array fatalFileErrors = {52, 53, 54, 55, 58, 59, 61, 62, 63, 67, 70, 75, 76};
constexpr std::array retryableFileErrors = {57, 68, 71};

template <std::size_t N>
bool contains(const std::array<int, N>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The table text, a lone carriage return, then the caller's text.
std::string composeMessage(std::string_view tableText, std::string_view text) {
    std::string message(tableText);
    message += '\r';
    message += text;
    return message;
}

}  // namespace

void takeEndStep(const EndStep& endStep) {
    endStep();
    std::abort();
}

void showAppError(Prompt& prompt, AppErrorNumber errNo, std::string_view text) {
    prompt.ask({std::string(appTitle), composeMessage(hostText(appErrorBase + errNo), text),
                PromptButtons::ok});
}

ErrAnswer fileErrHandler(Prompt& prompt, int errorNumber, std::string_view text) {
    const bool fatal = contains(fatalFileErrors, errorNumber);
    if (!fatal && !contains(retryableFileErrors, errorNumber)) {
        prompt.ask({std::string(appTitle), std::string(unknownFileErrorText), PromptButtons::ok});
        return errFatal;
    }
    // 59, 62 and 63 are fatal but have no text in the table: their box shows "ERROR!!!" and the
    // path.
    std::string_view tableText = hostText(fileErrorBase + errorNumber);
    if (tableText.empty()) {
        tableText = unknownFileErrorText;
    }
    const std::string message = composeMessage(tableText, text);
    if (fatal) {
        prompt.ask({std::string(appTitle), message, PromptButtons::ok});
        return errFatal;
    }
    const PromptAnswer answer =
        prompt.ask({std::string(appTitle), message, PromptButtons::retryCancel});
    return answer == PromptAnswer::retry ? errRetry : errGiveUp;
}

}  // namespace vdhost
