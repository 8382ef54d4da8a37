#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sendrik/code_page.h"
#include "sendrik/profile_encoding.h"

namespace sendrik {

// A profile (INI) file with the semantics of the Windows profile calls:
// section and key names match in any letter case and without surrounding
// blanks; the first of duplicate sections or keys is the one read and
// written; every other line keeps its bytes; LF and CR LF files read the same;
// a value that is wholly enclosed in one kind of quotes is read without them.
class ProfileFile {
  public:
    // Read values come back with at most this many bytes, as through a
    // 2048-byte buffer; a UTF-8 character is never cut in half.
    static constexpr std::size_t kValueLimit = 2047;

    ProfileFile() = default;

    // Parses the text of a profile file; the code page tells where a
    // character ends when a value is capped.
    explicit ProfileFile(std::string_view text, CodePage codePage = CodePage::Utf8);

    // Loads the file at path; a missing or unreadable file is an empty profile.
    // A file in UTF-16 with its byte-order mark is read as text and saved
    // back in UTF-16 of the same byte order.
    static ProfileFile Load(const std::string& path, CodePage codePage = CodePage::Utf8);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // ParseInteger of the value; a missing key or a value that is no number
    // gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // Non-zero is true; missing or invalid gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Replaces the value of the key, adds the key at the end of its section,
    // or adds the section at the end of the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The file's text: the original lines byte for byte plus the changes, new
    // lines ending like the file's first line (LF in a new file on POSIX).
    std::string Text() const;

    // Writes Text() to path, in the encoding the file was loaded in; throws
    // ProfileWriteError on any failure.
    void Save(const std::string& path) const;

  private:
    struct Line {
        std::string content;  // without its line end
        std::string ending;   // "\n", "\r\n" or "" for a last line without one
    };

    std::size_t FindSection(std::string_view section) const;
    std::size_t FindKey(std::size_t sectionLine, std::string_view key) const;
    std::size_t EndOfSection(std::size_t sectionLine) const;
    std::string NewLineEnding() const;

    std::vector<Line> lines_;
    CodePage codePage_ = CodePage::Utf8;
    ProfileEncoding encoding_ = ProfileEncoding::Bytes;
};

// "Unable to write to %s" with the file's name.
class ProfileWriteError : public std::runtime_error {
  public:
    explicit ProfileWriteError(const std::string& path);
};

}  // namespace sendrik
