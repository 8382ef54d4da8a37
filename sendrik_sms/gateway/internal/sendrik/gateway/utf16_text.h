#pragma once

#include <string>
#include <string_view>

// UTF-16 where a peer speaks it: the COM server takes its texts in it (from
// the ANSI code page), and UCS-2 messages arrive in it.
namespace sendrik::gateway {

#ifdef _WIN32
// From the ANSI code page, once, at the COM server's boundary. Bytes that are not valid in it
// become U+FFFD.
std::u16string systemToUtf16(std::string_view text);
// Into the ANSI code page; a character it lacks becomes '?'.
std::string utf16ToSystem(std::u16string_view text);
#endif

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
}  // namespace sendrik::gateway
