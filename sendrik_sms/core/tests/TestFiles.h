/*
 * Gives tests a scratch directory, whole-file reads and writes, and a parser that turns a stamped
 * log back into its texts. Files are opened in binary mode so that CR LF reaches the checks
 * unchanged. LogTexts reads through ReadFile and reports a malformed line as a test failure by
 * itself, so callers just compare the returned texts.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sendrik::testing {

// A directory of its own for each test, removed afterwards.
class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sendrik-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable string; the finished name is
        // copied into path_.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The texts of a log written with Log Type 4, each line checked for its
// stamp and its CR LF.
inline std::vector<std::string> LogTexts(const std::string& path) {
    static const std::regex kLine(R"(\d{8}-\d{2}:\d{2}:\d{2}\.\d{3} ===> ([^\r\n]*)\r\n)");
    std::vector<std::string> texts;
    const std::string bytes = ReadFile(path);
    auto begin = bytes.cbegin();
    std::smatch match;
    while (begin != bytes.cend()) {
        // match_continuous ties the match to begin. Without it the search would skip over stray
        // bytes to the next good line and hide them.
        if (!std::regex_search(begin, bytes.cend(), match, kLine,
                               std::regex_constants::match_continuous)) {
            ADD_FAILURE() << "not a log line: " << std::string(begin, bytes.cend());
            break;
        }
        texts.push_back(match[1]);
        // Continues right behind the CR LF just matched, so the loop ends only when the whole file
        // consists of valid lines or a bad one has been reported.
        begin = match[0].second;
    }
    return texts;
}

}  // namespace sendrik::testing
