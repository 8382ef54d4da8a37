#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support/temp_dir.h"

namespace sendrik::testing {

// A text as this system writes it into a new file: its lines end in CR LF on Windows, LF elsewhere
// (a file that exists keeps its own line ends).
inline std::string NativeLines(std::string_view text) {
#ifdef _WIN32
    std::string lines;
    for (const char c : text) {
        lines += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return lines;
#else
    return std::string(text);
#endif
}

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

}  // namespace sendrik::testing
