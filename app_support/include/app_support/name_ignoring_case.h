#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app_support {

// Fixed file names were found in any letter case on Windows, and settings written there name files
// and folders in any case. On a file system that tells cases apart, a name is looked up this way:
//  - an entry spelled exactly as asked is that entry;
//  - else the entries equal to it in any ASCII letter case, and of those the first in byte order of
//    the names ("SMS.TXT" before "Sms.Txt" before "sMS.txt").
// Byte order, not the order of the folder's listing: the listing's order differs between file
// systems and changes as files come and go, and both programs must take the same file in every run.

// The name that the rule takes from names for wanted; nothing when none matches.
std::optional<std::string> chosenNameIgnoringCase(std::string_view wanted,
                                                  const std::vector<std::string>& names);

// The existing entry that the last component of path names under the rule, in path's folder (the
// current folder when path has none). The path as given when no entry matches or the folder cannot
// be read, so that a new file gets exactly the name asked for.
std::filesystem::path existingNameIgnoringCase(const std::filesystem::path& path);

}  // namespace app_support
