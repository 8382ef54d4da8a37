#include "sendrik/text_conversion.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "sendrik/code_page.h"

namespace sendrik {
namespace {

enum class Unconvertible { Replace, Fail };

#ifdef _WIN32

// The names SystemCharacterSet gives and the ISO 8859 parts, by their Windows numbers; any other
// name is refused as iconv refuses one it does not know, never taken for the system's code page.
// UTF-16BE (Windows's number for it) is the SMPP message's UCS-2, which Windows's own conversions
// do not offer: its units are the wide characters with their octets swapped.
constexpr UINT kUtf16BigEndian = 1201;

UINT CodePageNumber(const char* name) {
    constexpr UINT kIso8859 = 28590;  // ISO-8859-1 is 28591
    if (std::strcmp(name, "UTF-8") == 0) return CP_UTF8;
    if (std::strcmp(name, "UTF-16BE") == 0) return kUtf16BigEndian;
    if (std::strncmp(name, "CP", 2) == 0)
        return static_cast<UINT>(std::strtoul(name + 2, nullptr, 10));
    if (std::strncmp(name, "ISO-8859-", 9) == 0)
        return kIso8859 + static_cast<UINT>(std::strtoul(name + 9, nullptr, 10));
    throw std::system_error(EINVAL, std::generic_category(),
                            std::string("no character conversion for ") + name);
}

// The length of text without a character cut off at its end, which a replacing conversion leaves
// out (as iconv does) instead of marking it.
std::size_t WithoutCutEnd(std::string_view text, UINT codePage) {
    if (codePage == CP_UTF8) {
        for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
            const auto byte = static_cast<unsigned char>(text[text.size() - back]);
            if ((byte & 0xC0) != 0x80) {
                const std::size_t length = byte >= 0xF0   ? 4
                                           : byte >= 0xE0 ? 3
                                           : byte >= 0xC0 ? 2
                                                          : 1;
                return length > back ? text.size() - back : text.size();
            }
        }
        return text.size();
    }
    std::size_t whole = 0;
    while (whole < text.size()) {
        const std::size_t length =
            IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[whole])) ? 2 : 1;
        if (whole + length > text.size()) break;
        whole += length;
    }
    return whole;
}

// The text as wide characters, or nothing when a strict conversion finds a byte that is none.
// UTF-8 is decoded here, as iconv decodes it: each byte that begins no well-formed sequence
// becomes one U+FFFD (wine's own decoder takes the ASCII after a bad lead byte with it).
std::optional<std::wstring> WideFromUtf8(std::string_view text, DWORD strict) {
    std::wstring units;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        const bool malformed = length == 1 && static_cast<unsigned char>(text[at]) >= 0x80;
        if (malformed && strict != 0) return std::nullopt;
        const char32_t point = malformed ? U'\xFFFD' : Utf8CodePoint(text.substr(at, length));
        if (point >= 0x10000) {
            units += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            units += static_cast<wchar_t>(point);
        }
        at += length;
    }
    return units;
}

std::optional<std::wstring> WideFrom(std::string_view text, UINT source, DWORD strict) {
    if (source == CP_UTF8) return WideFromUtf8(text, strict);
    if (source == kUtf16BigEndian) {
        std::wstring units;
        for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
            units += static_cast<wchar_t>(static_cast<unsigned char>(text[at]) << 8 |
                                          static_cast<unsigned char>(text[at + 1]));
        }
        if (text.size() % 2 != 0 && strict != 0) return std::nullopt;
        return units;
    }
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(source, strict, text.data(), size, nullptr, 0);
    if (wide == 0) return std::nullopt;
    std::wstring units(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(source, strict, text.data(), size, units.data(), wide);
    return units;
}

std::optional<std::string> Convert(std::string_view text, const char* from, const char* to,
                                   Unconvertible policy) {
    if (text.empty()) return std::string();
    const UINT source = CodePageNumber(from);
    const UINT target = CodePageNumber(to);
    const DWORD strict = policy == Unconvertible::Fail ? MB_ERR_INVALID_CHARS : 0;
    if (policy == Unconvertible::Replace && source != kUtf16BigEndian) {
        text = text.substr(0, WithoutCutEnd(text, source));
    }
    if (text.empty()) return std::string();
    const std::optional<std::wstring> units = WideFrom(text, source, strict);
    if (!units) return std::nullopt;
    if (target == kUtf16BigEndian) {
        std::string out;
        for (const wchar_t unit : *units) {
            out += static_cast<char>(unit >> 8 & 0xFF);
            out += static_cast<char>(unit & 0xFF);
        }
        return out;
    }
    const int wide = static_cast<int>(units->size());
    BOOL usedDefault = FALSE;
    BOOL* lossy = target == CP_UTF8 ? nullptr : &usedDefault;
    const int count =
        WideCharToMultiByte(target, 0, units->data(), wide, nullptr, 0, nullptr, lossy);
    std::string out(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(target, 0, units->data(), wide, out.data(), count, nullptr, lossy);
    if (usedDefault && policy == Unconvertible::Fail) return std::nullopt;
    return out;
}

#else

// U+FFFD where the target holds it, else '?'; a UCS-2 message must keep its
// two-octet units.
std::string_view ReplacementIn(const char* to) {
    using namespace std::string_view_literals;
    if (std::strcmp(to, "UTF-8") == 0) return "\xEF\xBF\xBD"sv;
    if (std::strcmp(to, "UTF-16BE") == 0) return "\xFF\xFD"sv;
    return "?"sv;
}

std::optional<std::string> Convert(std::string_view text, const char* from, const char* to,
                                   Unconvertible policy) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::system_error(errno, std::generic_category(),
                                std::string("no character conversion from ") + from + " to " + to);
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    const std::string_view replacement = ReplacementIn(to);
    std::string out;
    char* in = const_cast<char*>(text.data());  // iconv's signature predates const
    std::size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (policy == Unconvertible::Fail) return std::nullopt;
        if (errno == EINVAL) break;  // an incomplete character at the end
        out += replacement;
        ++in;
        --inLeft;
    }
    return out;
}

#endif

}  // namespace

std::optional<std::string> ConvertExactly(std::string_view text, const char* from, const char* to) {
    return Convert(text, from, to, Unconvertible::Fail);
}

std::string ConvertReplacing(std::string_view text, const char* from, const char* to) {
    return *Convert(text, from, to, Unconvertible::Replace);
}

std::string SystemText(std::string_view utf8) {
    // The program's locale comes from its environment at start and does not
    // change.
    static const std::string characterSet = SystemCharacterSet();
    if (characterSet == "UTF-8") return std::string(utf8);
    return ConvertReplacing(utf8, "UTF-8", characterSet.c_str());
}

}  // namespace sendrik
