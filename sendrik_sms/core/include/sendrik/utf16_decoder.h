#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sendrik {

// Turns UTF-16 bytes into UTF-8 piece by piece, so that a file can be read in
// chunks that split a code unit or a surrogate pair anywhere. An unpaired
// surrogate is carried as its own three-byte sequence (which no UTF-8 reader
// takes for a character, and which UTF-16 writing restores).
class Utf16Decoder {
  public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    void Decode(std::string_view raw, std::string& out);
    // Ends the text: a high surrogate still waiting for its pair goes out as
    // it is. True when a stray odd byte was left over.
    bool Finish(std::string& out);

  private:
    void Take(std::uint16_t unit, std::string& out);

    bool bigEndian_;
    int oddByte_ = -1;  // the first byte of a unit split between pieces
    std::uint16_t highSurrogate_ = 0;
};

// Appends the code point's UTF-8 form; a surrogate gets its three bytes.
void AppendUtf8(std::string& out, char32_t point);

}  // namespace sendrik
