/*
 * Turns byte text in UTF-8 or the system's character set into UTF-16, and UTF-16 back into UTF-8.
 * The UTF-8 and UTF-16 steps are coded by hand and shared by both platforms. On Windows, system
 * text goes straight to UTF-16 through MultiByteToWideChar; elsewhere iconv brings it to UTF-8
 * first, unless it is UTF-8 already, and utf8ToUtf16 finishes the job. Only the iconv branch keeps
 * anything between calls: the character set name, looked up once.
 */
#include "sendrik/gateway/code_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "sendrik/code_page.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up take two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
// give 0xD83D and lower ten 0xDE00. Surrogates and values above 0x10FFFF must be ruled out by the
// caller.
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

// Length of the UTF-8 sequence a lead byte opens, 0 for a byte that cannot lead.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only open overlong forms, and leads from 0xF5 up only values beyond
    // 0x10FFFF, so they get 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes the sequence at text[0..length), or returns nothing when a
// continuation byte is wrong or the form is overlong, a surrogate or too large.
bool decodeSequence(std::string_view text, std::size_t length, char32_t& code) {
    // Both tables are indexed by sequence length, so the caller must rule out 0 and check that
    // length bytes are there. E2 82 AC gives 0x2, 0x82, then 0x20AC; E0 80 80 gives 0, which is
    // below 0x800 and so overlong.
    static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    code = static_cast<unsigned char>(text[0]) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return false;
        code = code << 6 | (byte & 0x3F);
    }
    return code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// True when what follows a lead byte at the end is only continuation bytes.
bool isCutAtEnd(std::string_view rest) {
    // An empty rest counts as cut too, so a lone lead byte in last place is dropped.
    return std::all_of(rest.begin(), rest.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        char32_t code = 0;
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
        } else if (i + length > text.size() && isCutAtEnd(text.substr(i + 1))) {
            break;  // the field ended inside its last character
        } else if (i + length <= text.size() && decodeSequence(text.substr(i), length, code)) {
            appendUtf16(out, code);
            i += length;
        } else {
            // Only the lead is skipped and the bytes after it are read afresh: E2 41 gives U+FFFD
            // and then the letter A.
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
            // The increment consumes the low surrogate; otherwise the loop would visit it again
            // and take it for an unpaired one.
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
    // MultiByteToWideChar treats a length of 0 as an error, so empty text must not reach it.
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    int count = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(count), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()),
                        count);
    return out;
}

#else

namespace {

enum class Unconvertible { Replace, Fail };

std::optional<std::string> runIconv(std::string_view text, const char* from, const char* to,
                                    Unconvertible policy) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw GatewayError(std::string("no character conversion from ") + from + " to " + to);
    }
    // Made only after the check for -1, so iconv_close never gets a failed handle; it then runs on
    // every way out.
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    const char* replacement = std::strcmp(to, "UTF-8") == 0 ? "\xEF\xBF\xBD" : "?";
    std::string out;
    char* in = const_cast<char*>(text.data());  // iconv's signature predates const
    std::size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        // A full buffer is no failure: iconv has moved in and inLeft past what it converted, and
        // the next round goes on from there.
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // Tested before the policy, so even under Fail a cut last character is dropped and the
        // text before it returned.
        if (errno == EINVAL) break;  // an incomplete character at the end
        if (policy == Unconvertible::Fail) return std::nullopt;
        out += replacement;
        // iconv stops at the input it cannot convert, so without this step the loop would never
        // end.
        ++in;
        --inLeft;
    }
    return out;
}

}  // namespace

std::string convertCharset(std::string_view text, const char* from, const char* to) {
    // Replace never yields an empty optional, so the dereference holds.
    return *runIconv(text, from, to, Unconvertible::Replace);
}

std::optional<std::string> convertCharsetExactly(std::string_view text, const char* from,
                                                 const char* to) {
    return runIconv(text, from, to, Unconvertible::Fail);
}

std::u16string systemToUtf16(std::string_view text) {
    // The program's locale comes from its environment at start and does not
    // change; asking the system for it costs more than converting a message.
    static const std::string codeset = SystemCharacterSet();
    if (codeset == "UTF-8") return utf8ToUtf16(text);
    return utf8ToUtf16(convertCharset(text, codeset.c_str(), "UTF-8"));
}

#endif

}  // namespace sendrik::gateway
