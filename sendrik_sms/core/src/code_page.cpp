#include "sendrik/code_page.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app_support/ascii_case.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#endif

namespace sendrik {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

bool IsContinuation(unsigned char byte) {
    return InRange(byte, 0x80, 0xBF);
}

#ifndef _WIN32
bool CountsAsUtf8(const char* codeset) {
    // The C/POSIX locale reports ASCII under one of its names.
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0 ||
           strcmp(codeset, "ANSI_X3.4-1968") == 0 || strcmp(codeset, "ASCII") == 0 ||
           strcmp(codeset, "US-ASCII") == 0;
}
#endif

}  // namespace

#ifdef _WIN32
std::string SystemCharacterSet() {
    const UINT codePage = GetACP();
    return codePage == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(codePage);
}
#else
std::string SystemCharacterSet() {
    locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (environment == static_cast<locale_t>(0)) {
        // An environment naming a locale that is not installed leaves the
        // program in the C locale.
        return "UTF-8";
    }
    std::string codeset = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return CountsAsUtf8(codeset.c_str()) ? "UTF-8" : codeset;
}

#endif

CodePage CodePageOf(std::string_view characterSet) {
    if (characterSet == "UTF-8") {
        return CodePage::Utf8;
    }
    for (const char* doubleByte : {"CP949", "EUC-KR", "EUCKR", "UHC"}) {
        if (app_support::equalsIgnoringAsciiCase(characterSet, doubleByte)) {
            return CodePage::DoubleByte;
        }
    }
    return CodePage::SingleByte;
}

CodePage SystemCodePage() {
    return CodePageOf(SystemCharacterSet());
}

std::size_t DoubleByteLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (!InRange(lead, 0x81, 0xFE) || pos + 1 >= text.size()) {
        return 1;
    }
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    const bool isTrail =
        InRange(trail, 0x41, 0x5A) || InRange(trail, 0x61, 0x7A) || InRange(trail, 0x81, 0xFE);
    return isTrail ? 2 : 1;
}

std::size_t Utf8AnnouncedLength(unsigned char lead) {
    if (InRange(lead, 0xC2, 0xDF)) {
        return 2;
    }
    if (InRange(lead, 0xE0, 0xEF)) {
        return 3;
    }
    if (InRange(lead, 0xF0, 0xF4)) {
        return 4;
    }
    // ASCII, stray continuation bytes, C0 and C1 (overlong forms only) and F5 upwards (past
    // U+10FFFF) all stand alone.
    return 1;
}

// The second byte ranges exclude overlong forms, surrogates and code points
// past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = Utf8AnnouncedLength(lead);
    // A sequence cut off by the end of the text counts as one byte, so a caller stepping by the
    // result still moves on. pos must lie inside the text.
    if (length == 1 || text.size() - pos < length) {
        return 1;
    }
    const unsigned char secondLow = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char secondHigh = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (!InRange(static_cast<unsigned char>(text[pos + 1]), secondLow, secondHigh)) {
        return 1;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) {
            return 1;
        }
    }
    return length;
}

bool IsWellFormed(CodePage codePage, std::string_view text) {
    if (codePage == CodePage::SingleByte) {
        return true;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharacterLength(codePage, text, pos);
        if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) {
            return false;
        }
        pos += length;
    }
    return true;
}

// The length picks the mask, so it must be 1 to 4. E2 82 AC gives 2, then 0x82, then 0x20AC.
char32_t Utf8CodePoint(std::string_view sequence) {
    // The lead byte's payload bits, by sequence length.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        code = code << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    }
    return code;
}

std::string_view WithoutCutLastCharacter(std::string_view text, CodePage codePage) {
    std::size_t pos = 0;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) < 0x80 ||
                                 CharacterLength(codePage, text, pos) > 1)) {
        pos += CharacterLength(codePage, text, pos);
    }
    const std::size_t left = text.size() - pos;
    const auto lead = static_cast<unsigned char>(pos < text.size() ? text[pos] : 0);
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    const bool cutInside =
        codePage == CodePage::Utf8
            ? left > 0 && Utf8AnnouncedLength(lead) > left &&
                  std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos) + 1, text.end(),
                              continuation)
            : codePage == CodePage::DoubleByte && left == 1 && lead >= 0x81;
    return cutInside ? text.substr(0, pos) : text;
}

}  // namespace sendrik
