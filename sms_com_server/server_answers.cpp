/*
 * Turns three environment variables into the answers the server gives. The parsing helpers throw
 * SettingsError with a wide-character message; answersFromEnvironment catches it and stores the
 * text in the result, so a bad setting reaches the caller as data and not as an exception.
 */
#include "server_answers.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace sms_com_server {
namespace {

// An unset variable comes back as null, which must not be used to build a wstring; it becomes
// empty text, which callers take as not set.
std::wstring environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? value : L"";
}

class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(std::wstring text)
        : std::runtime_error("server settings"), text_(std::move(text)) {}
    const std::wstring& text() const { return text_; }

  private:
    std::wstring text_;
};

long whole(const std::wstring& name, const std::wstring& text, long lowest, long highest) {
    // wcstol reports overflow through errno and does not clear it on success, so a stale ERANGE
    // would reject a good number.
    errno = 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0' || errno == ERANGE || value < lowest || value > highest) {
        throw SettingsError(name + L": not a number from " + std::to_wstring(lowest) + L" to " +
                            std::to_wstring(highest) + L": " + text);
    }
    return value;
}

std::map<std::wstring, SHORT> refusals(const std::wstring& list) {
    std::map<std::wstring, SHORT> result;
    std::size_t start = 0;
    // 100=5,200=-1 gives two entries, and a repeated number keeps its last code. A trailing comma
    // ends the loop quietly, but an empty entry between commas has no equals sign and throws.
    while (start < list.size()) {
        std::size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        const std::wstring entry = list.substr(start, end - start);
        const std::size_t equals = entry.find(L'=');
        if (equals == 0 || equals == std::wstring::npos) {
            throw SettingsError(L"SMS_COM_SERVER_REFUSE: not digits=code: " + entry);
        }
        result[entry.substr(0, equals)] = static_cast<SHORT>(
            whole(L"SMS_COM_SERVER_REFUSE", entry.substr(equals + 1),
                  std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max()));
        start = end + 1;
    }
    return result;
}

}  // namespace

ServerAnswers answersFromEnvironment() {
    ServerAnswers answers;
    try {
        const std::wstring connect = environment(L"SMS_COM_SERVER_CONNECT");
        if (!connect.empty()) {
            answers.connectResult =
                whole(L"SMS_COM_SERVER_CONNECT", connect, std::numeric_limits<LONG>::min(),
                      std::numeric_limits<LONG>::max());
        }
        answers.refusals = refusals(environment(L"SMS_COM_SERVER_REFUSE"));
        const std::wstring failure = environment(L"SMS_COM_SERVER_FAIL");
        if (!failure.empty()) {
            const std::size_t equals = failure.find(L'=');
            // Only the first equals sign splits, so the description may contain more.
            if (equals == 0 || equals == std::wstring::npos || equals + 1 == failure.size()) {
                throw SettingsError(L"SMS_COM_SERVER_FAIL: not digits=description: " + failure);
            }
            answers.failingDigits = failure.substr(0, equals);
            answers.failureDescription = failure.substr(equals + 1);
        }
    } catch (const SettingsError& error) {
        // Settings read before the bad one keep their values.
        answers.settingsError = error.text();
    }
    return answers;
}

}  // namespace sms_com_server
