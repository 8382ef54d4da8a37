#pragma once

#include <string>
#include <string_view>

namespace sendrik {

// How a profile file's bytes hold its text. Windows' profile calls read and
// write a file that starts with a UTF-16 byte-order mark in UTF-16 (Notepad's
// "Unicode"); every other file is bytes in the system code page.
enum class ProfileEncoding { Bytes, Utf16Le, Utf16Be };

ProfileEncoding DetectProfileEncoding(std::string_view raw);

// The file's text as the program works with it: UTF-16 without its mark
// becomes UTF-8, bytes stay as they are. An unpaired surrogate is carried as
// its own three-byte sequence so that writing back restores it; a stray last
// odd byte is dropped.
std::string DecodeProfileText(std::string_view raw, ProfileEncoding encoding);

// The inverse: the bytes to store, the mark in front for UTF-16. A byte that
// begins no UTF-8 sequence is stored as U+FFFD.
std::string EncodeProfileText(std::string_view text, ProfileEncoding encoding);

}  // namespace sendrik
