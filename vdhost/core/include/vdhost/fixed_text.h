#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vdhost {

// A text of exactly Width bytes: a shorter text is padded with blanks on the right, a longer one is
// cut. A field that was never assigned holds Width NUL characters, which are neither blank nor any
// code the host knows.
template <std::size_t Width>
class FixedText {
  public:
    static constexpr std::size_t width = Width;

    FixedText() : text_(Width, '\0') {}
    FixedText(std::string_view text) : text_(text.substr(0, Width)) { text_.resize(Width, ' '); }
    FixedText(const char* text) : FixedText(std::string_view(text)) {}
    FixedText(const std::string& text) : FixedText(std::string_view(text)) {}

    const std::string& str() const { return text_; }
    operator std::string_view() const { return text_; }

    friend bool operator==(const FixedText& a, const FixedText& b) = default;

  private:
    std::string text_;
};

}  // namespace vdhost
