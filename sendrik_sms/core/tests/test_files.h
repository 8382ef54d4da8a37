#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/temp_dir.h"

namespace sendrik::testing {

// Whether the text has the shape of the pattern, where "9" stands for any
// digit and every other character for itself.
inline bool MatchesDigitPattern(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The texts of a log written with Log Type 4, each line checked for its
// stamp and its CR LF.
inline std::vector<std::string> LogTexts(const std::string& path) {
    constexpr std::string_view kStamp = "99999999-99:99:99.999 ===> ";
    std::vector<std::string> texts;
    const std::string bytes = test_support::readFile(path);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        if (end == std::string_view::npos || end < kStamp.size() ||
            !MatchesDigitPattern(rest.substr(0, kStamp.size()), kStamp)) {
            ADD_FAILURE() << "not a log line: " << rest;
            break;
        }
        texts.emplace_back(rest.substr(kStamp.size(), end - kStamp.size()));
        rest.remove_prefix(end + 2);
    }
    return texts;
}

// A full disk for one test: while it lives, no file of the process grows past
// `bytes` (a write that would is cut short, then fails with EFBIG), the way a
// filling disk lets the first part of a write through and refuses the rest.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace sendrik::testing
