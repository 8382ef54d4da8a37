#include "sendrik/profile_file.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "app_support/ascii_case.h"
#include "app_support/blank_trim.h"
#include "app_support/narrow_path.h"
#include "app_support/open_file.h"
#include "sendrik/integer_text.h"

namespace sendrik {
namespace {

// Means "not found". It must be tested before use as a line index, since kNone + 1 wraps around to
// 0.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

#ifdef _WIN32
constexpr std::string_view kNativeLineEnd = "\r\n";
#else
constexpr std::string_view kNativeLineEnd = "\n";
#endif

std::string_view TrimBlanks(std::string_view text) {
    return app_support::trimmed(text, " \t\r");
}

// The name of a section header line, or nothing when the line is none.
std::optional<std::string_view> SectionName(std::string_view content) {
    content = TrimBlanks(content);
    if (content.empty() || content.front() != '[') {
        return std::nullopt;
    }
    content.remove_prefix(1);
    // Text after the bracket is ignored, and a header without one still counts: "[Main" is named
    // "Main", because substr accepts npos as a length.
    return TrimBlanks(content.substr(0, content.find(']')));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// Splits at the first equals sign, so "a=b=c" has the key "a" and the value "b=c". A line with
// nothing before the sign is no key line.
std::optional<KeyValue> SplitKeyLine(std::string_view content) {
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = TrimBlanks(content.substr(0, equals));
    if (key.empty()) {
        return std::nullopt;
    }
    return KeyValue{key, TrimBlanks(content.substr(equals + 1))};
}

// Takes off one matching pair only, which lets a quoted value keep its leading and trailing
// blanks. A lone quote or a mixed pair stays.
std::string_view WithoutEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The limit counts bytes, but the cut falls between characters: with two-byte characters and a
// limit of 5, four bytes remain. CharacterLength must return at least 1 for the loop to advance.
std::string_view CapAtCharacter(std::string_view value, CodePage codePage, std::size_t limit) {
    std::size_t end = 0;
    while (end < value.size()) {
        const std::size_t next = end + CharacterLength(codePage, value, end);
        if (next > limit) {
            break;
        }
        end = next;
    }
    return value.substr(0, end);
}

}  // namespace

ProfileWriteError::ProfileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

// A last line without a line feed gets an empty ending, which is how Text can reproduce it.
// "a\r\nb" becomes "a" with "\r\n" and "b" with none; empty text gives no lines.
ProfileFile::ProfileFile(std::string_view text, CodePage codePage) : codePage_(codePage) {
    while (!text.empty()) {
        const auto lineFeed = text.find('\n');
        Line line;
        if (lineFeed == std::string_view::npos) {
            line.content = std::string(text);
            text = {};
        } else {
            const bool crlf = lineFeed > 0 && text[lineFeed - 1] == '\r';
            line.content = std::string(text.substr(0, crlf ? lineFeed - 1 : lineFeed));
            line.ending = crlf ? "\r\n" : "\n";
            text.remove_prefix(lineFeed + 1);
        }
        lines_.push_back(std::move(line));
    }
}

ProfileFile ProfileFile::Load(const std::string& path, CodePage codePage) {
    std::ifstream file(app_support::pathFromNarrow(path), std::ios::binary);
    if (!file) {
        return ProfileFile({}, codePage);
    }
    std::ostringstream raw;
    raw << file.rdbuf();
    const ProfileEncoding encoding = DetectProfileEncoding(raw.view());
    ProfileFile profile(DecodeProfileText(raw.view(), encoding), codePage);
    profile.encoding_ = encoding;
    return profile;
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view content = lines_[i].content;
        if (i == 0 && content.starts_with(kUtf8Mark)) {
            content.remove_prefix(kUtf8Mark.size());
        }
        const auto name = SectionName(content);
        if (name && app_support::equalsIgnoringAsciiCase(*name, wanted)) {
            return i;
        }
    }
    return kNone;
}

std::size_t ProfileFile::FindKey(std::size_t sectionLine, std::string_view key) const {
    const std::string_view wanted = TrimBlanks(key);
    for (std::size_t i = sectionLine + 1; i < lines_.size() && !SectionName(lines_[i].content);
         ++i) {
        const auto keyLine = SplitKeyLine(lines_[i].content);
        if (keyLine && app_support::equalsIgnoringAsciiCase(keyLine->key, wanted)) {
            return i;
        }
    }
    return kNone;
}

// Gives the index after the last non-blank line, so a new key lands before the blank lines that
// separate sections. For "[A]", "x=1", "", "[B]" it gives 2.
std::size_t ProfileFile::EndOfSection(std::size_t sectionLine) const {
    std::size_t end = sectionLine + 1;
    for (std::size_t i = sectionLine + 1; i < lines_.size() && !SectionName(lines_[i].content);
         ++i) {
        if (!TrimBlanks(lines_[i].content).empty()) {
            end = i + 1;
        }
    }
    return end;
}

// Follows the first line that has an ending, so added lines match the file rather than the
// platform.
std::string ProfileFile::NewLineEnding() const {
    for (const Line& line : lines_) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return std::string(kNativeLineEnd);
}

// A key that is present but empty gives an empty string, not the default. The default is capped
// like a file value, but its quotes are kept.
std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::string_view value = defaultValue;
    const std::size_t sectionLine = FindSection(section);
    if (sectionLine != kNone) {
        const std::size_t keyLine = FindKey(sectionLine, key);
        if (keyLine != kNone) {
            value = WithoutEnclosingQuotes(SplitKeyLine(lines_[keyLine].content)->value);
        }
    }
    return std::string(CapAtCharacter(value, codePage_, kValueLimit));
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
    // A missing key arrives here as empty text; the default stands in whenever ParseInteger yields
    // no number.
    return ParseInteger(ReadString(section, key, {})).value_or(defaultValue);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const std::string ending = NewLineEnding();
    std::size_t sectionLine = FindSection(section);
    if (sectionLine == kNone) {
        if (!lines_.empty()) {
            // The last line may lack an ending; without one, the blank separator line would merge
            // into it.
            lines_.back().ending = lines_.back().ending.empty() ? ending : lines_.back().ending;
            lines_.push_back({"", ending});
        }
        lines_.push_back({"[" + std::string(TrimBlanks(section)) + "]", ending});
        sectionLine = lines_.size() - 1;
    }
    const std::size_t keyLine = FindKey(sectionLine, key);
    if (keyLine != kNone) {
        // Keeps the file's own spelling of the key: writing "port" over "Port = 80" gives
        // "Port=90" for the value 90. The line's ending is untouched.
        const std::string fileKey(SplitKeyLine(lines_[keyLine].content)->key);
        lines_[keyLine].content = fileKey + "=" + std::string(value);
        return;
    }
    const std::size_t insertAt = EndOfSection(sectionLine);
    // Prevents the new line from running on from an unterminated one, as in "x=1y=2". The index is
    // valid because insertAt is at least sectionLine + 1.
    if (lines_[insertAt - 1].ending.empty()) {
        lines_[insertAt - 1].ending = ending;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{std::string(TrimBlanks(key)) + "=" + std::string(value), ending});
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.content;
        text += line.ending;
    }
    return text;
}

void ProfileFile::Save(const std::string& path) const {
    const std::string text = EncodeProfileText(Text(), encoding_);
    app_support::FileHandle file = app_support::openFile(app_support::pathFromNarrow(path), "wb");
    if (!file) {
        throw ProfileWriteError(path);
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    if (std::fclose(file.release()) != 0 || !written) {
        throw ProfileWriteError(path);
    }
}

}  // namespace sendrik
