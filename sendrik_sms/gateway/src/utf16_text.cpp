#include "sendrik/gateway/utf16_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "sendrik/code_page.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/text_conversion.h"

namespace sendrik::gateway {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(code));
    }
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// True when the lead byte at text[pos] announces more bytes than the text has
// left and only continuation bytes follow it: the field ended inside it.
bool isCutAtEnd(std::string_view text, std::size_t pos) {
    const std::size_t announced = Utf8AnnouncedLength(static_cast<unsigned char>(text[pos]));
    const std::string_view rest = text.substr(pos + 1);
    return announced > 1 && text.size() - pos < announced &&
           std::all_of(rest.begin(), rest.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // The core's rule of what is a whole character, the one its cuts follow.
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length > 1 || static_cast<unsigned char>(text[i]) < 0x80) {
            appendUtf16(out, Utf8CodePoint(text.substr(i, length)));
            i += length;
        } else if (isCutAtEnd(text, i)) {
            break;  // the field ended inside its last character
        } else {
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        bool high = code >= 0xD800 && code <= 0xDBFF;
        bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pairs) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        appendUtf8(out, code);
    }
    return out;
}

#ifdef _WIN32

std::u16string systemToUtf16(std::string_view text) {
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    int count = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(count), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()),
                        count);
    return out;
}

#else

std::u16string systemToUtf16(std::string_view text) {
    // The program's locale comes from its environment at start and does not
    // change; asking the system for it costs more than converting a message.
    static const std::string codeset = SystemCharacterSet();
    if (codeset == "UTF-8") return utf8ToUtf16(text);
    return utf8ToUtf16(ConvertReplacing(text, codeset.c_str(), "UTF-8"));
}

#endif

}  // namespace sendrik::gateway
