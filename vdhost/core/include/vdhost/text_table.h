#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vdhost {

// The numbered text table: the Japanese set at the base numbers (100-976) and the English set at
// base + 1000. Every user text is fetched as base + LANG_OFFSET, so this build shows English.
constexpr int LANG_OFFSET = 1000;

// The item that closes a list of combo-box entries inside the table; it is not an entry itself.
constexpr std::string_view listEnd = "end";

// The text stored under number (UTF-8); the empty text for a number the table does not hold.
std::string_view textByNumber(int number);

// The text of base number base in the language of this build (base + LANG_OFFSET).
std::string_view hostText(int base);

// A text looked up by base number; hostText in the program, a table of their own in tests.
using TextLookup = std::function<std::string_view(int base)>;

// Reads listCount consecutive lists starting at base number firstBase: each list runs up to the
// next "end" item, and the next list begins right after it. Reading stops before a list that
// reaches a number the table does not hold, so a damaged table cannot make the reader run away.
std::vector<std::vector<std::string>> textLists(const TextLookup& text, int firstBase,
                                                int listCount);

// textLists over this build's own texts.
std::vector<std::vector<std::string>> hostTextLists(int firstBase, int listCount);

// The host's own texts that the table does not number; the same in both languages.

// The product's name: the main window's caption, every box's caption, the icon caption.
constexpr std::string_view productName = "VARDOMAT";
// The icon caption while the host polls.
constexpr std::string_view pollingIconCaption = "POLLING";
// The build and the language the version box names after the product.
constexpr std::string_view versionBuildName = "32BIT";
constexpr std::string_view versionLanguageName = "English";
// Shown for a file error number in neither the fatal nor the retryable group of messages.cpp.
constexpr std::string_view unknownFileErrorText = "ERROR!!!";
// What status frame and job type show while the host is polling: 19 hyphens.
constexpr std::string_view noJobText = "-------------------";
// Line 1 of HOSTPC.INI begins with the file's own name, which marks it as the host's.
constexpr std::string_view envFileSignature = "HOSTPC.INI";
// The HT ID information file that HOSTPC.INI names unless the user names another.
constexpr std::string_view defaultHtIdFileName = "HOSTPCID.INF";
// Append mode in HOSTPC.INI; any other value is off.
constexpr std::string_view appendModeOn = "APPEND";

}  // namespace vdhost
