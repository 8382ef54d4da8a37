#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sendrik {

// The system code page of the texts in list, log and settings files: the
// locale's character set, where the plain C/POSIX locale counts as UTF-8.
// Byte counts and cuts are made in it.
enum class CodePage {
    Utf8,        // multi-byte characters are well-formed UTF-8 sequences
    DoubleByte,  // code page 949 (and EUC-KR): a byte 0x81-0xFE leads a two-byte character
    SingleByte,  // any other character set: every byte is one character
};

// The code page of the environment's locale (LC_ALL, LC_CTYPE, LANG), read
// without changing the process's own locale.
CodePage SystemCodePage();

// The name of that character set as iconv knows it ("CP" and the ANSI code
// page's number on Windows); "UTF-8" wherever SystemCodePage() answers Utf8.
std::string SystemCharacterSet();

// The code page the named character set counts as.
CodePage CodePageOf(std::string_view characterSet);

// Length of the well-formed UTF-8 sequence that begins at text[pos], or 1
// when none does: a stray continuation byte, an overlong or truncated
// sequence, a surrogate, anything past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Length of the sequence a UTF-8 lead byte announces (2 to 4), or 1 for an
// ASCII byte and for a byte that can lead no sequence. Past the end of a cut
// field, fewer bytes may follow than announced.
std::size_t Utf8AnnouncedLength(unsigned char lead);

// The code point of a sequence that Utf8SequenceLength counted whole.
char32_t Utf8CodePoint(std::string_view sequence);

// Length of the code page 949 character at text[pos]: 2 for a lead byte
// (0x81-0xFE) followed by a trail byte (0x41-0x5A, 0x61-0x7A, 0x81-0xFE),
// otherwise 1.
std::size_t DoubleByteLength(std::string_view text, std::size_t pos);

// Byte length of the character that begins at text[pos] (pos < size). In
// UTF-8 a well-formed sequence counts whole, in code page 949 a lead byte and
// its trail byte; any other byte is a character of one byte, so an invalid
// sequence never swallows the ASCII bytes after it. Inline: the list loader
// asks for every byte of every line.
inline std::size_t CharacterLength(CodePage codePage, std::string_view text, std::size_t pos) {
    if (codePage == CodePage::SingleByte || static_cast<unsigned char>(text[pos]) < 0x80) {
        return 1;
    }
    if (codePage == CodePage::DoubleByte) {
        return DoubleByteLength(text, pos);
    }
    return Utf8SequenceLength(text, pos);
}

// Whether every character of the text is whole in the code page: in UTF-8
// no byte that begins no well-formed sequence, in code page 949 no byte of
// 0x80 or above that is not a lead byte with its trail byte.
bool IsWellFormed(CodePage codePage, std::string_view text);

// A text cut by byte count (a fixed-width field, a line the reader kept only
// the first bytes of) may end inside a character: the text without that piece.
std::string_view WithoutCutLastCharacter(std::string_view text, CodePage codePage);

}  // namespace sendrik
