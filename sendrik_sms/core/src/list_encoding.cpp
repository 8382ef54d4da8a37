#include "sendrik/list_encoding.h"

#include <algorithm>
#include <utility>

#include "app_support/ascii_case.h"
#include "app_support/blank_trim.h"
#include "sendrik/code_page.h"
#include "sendrik/text_conversion.h"

namespace sendrik {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp949 = "CP949";

// The reader keeps only the first bytes of a longer line, and that cut may
// fall inside a character: the piece of it goes, as the rest of the line did.
std::string_view KeptWhole(std::string_view line, CodePage codePage) {
    if (line.size() < ListFileReader::kKeptLineBytes) return line;
    return WithoutCutLastCharacter(line, codePage);
}

bool AllLinesUtf8(const std::string& path) {
    ListFileReader reader(path);
    std::string_view line;
    while (reader.NextLine(line)) {
        if (!IsWellFormed(CodePage::Utf8, KeptWhole(line, CodePage::Utf8))) return false;
    }
    return true;
}

std::string Described(const std::string& characterSet) {
    return characterSet == kCp949 ? "code page 949" : characterSet;
}

}  // namespace

ListEncoding ParseListEncoding(std::string_view setting) {
    const std::string value = app_support::asciiLowerCased(app_support::trimmed(setting));
    if (value == "auto") return ListEncoding::Auto;
    if (value == "utf-8" || value == "utf8") return ListEncoding::Utf8;
    if (value == "cp949" || value == "949" || value == "euc-kr") return ListEncoding::Cp949;
    throw ListRefusedError("Sendrik.INI: [LIST] Encoding=" + std::string(setting) +
                           " is no list encoding (auto, utf-8 or cp949); nothing was sent");
}

ListCharacterSetChoice ListCharacterSet(const std::string& path, ListFileMark mark,
                                        ListEncoding setting) {
    if (mark != ListFileMark::None || setting == ListEncoding::Utf8) return {kUtf8};
    if (setting == ListEncoding::Cp949) return {kCp949};
    if (AllLinesUtf8(path)) return {kUtf8, true};
    return {kCp949};
}

ListLineDecoder::ListLineDecoder(const ListCharacterSetChoice& list, std::string systemCharacterSet)
    : list_(list.Name),
      listCodePage_(CodePageOf(list.Name)),
      linesChecked_(list.LinesChecked),
      system_(std::move(systemCharacterSet)) {}

std::string_view ListLineDecoder::ToSystem(std::string_view fileLine) {
    const std::string_view line = KeptWhole(fileLine, listCodePage_);
    if (!linesChecked_ && !IsWellFormed(listCodePage_, line)) {
        throw ListRefusedError("this line is not valid " + Described(list_) +
                               " text; nothing was sent. Save the list in UTF-8, UTF-16 or code "
                               "page 949 (or name its encoding with Encoding= in the [LIST] "
                               "section of Sendrik.INI) and start again");
    }
    if (list_ == system_ || std::all_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) {
        return line;
    }
    std::optional<std::string> converted = ConvertExactly(line, list_.c_str(), system_.c_str());
    if (!converted) {
        throw ListRefusedError("this line holds a character that the system code page (" + system_ +
                               ") cannot hold; nothing was sent. Start SendrikSMS in a locale "
                               "whose character set holds every character of the list, such as "
                               "a UTF-8 one");
    }
    converted_ = std::move(*converted);
    return converted_;
}

}  // namespace sendrik
