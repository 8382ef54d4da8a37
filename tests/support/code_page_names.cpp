/*
 * Supplies file names of double-byte code pages, each as UTF-16 and as narrow bytes, and reads
 * names back from disk. nativeName picks the form the platform's paths are kept in, and entryNames
 * returns that same form, so tests can compare the two without a conversion. On Windows
 * codePageMismatch tells beforehand whether the narrow form fits the system.
 */
#include "test_support/code_page_names.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace test_support {

const std::vector<CodePageNames>& codePageNames() {
    static const std::vector<CodePageNames> names{
        {"Japanese",
         932,
         {u"受信先", "\x8E\xF3\x90\x4D\x90\xE6"},
         // デ is 0x83 0x66 and ー 0x81 0x5B: an upper-cased "f" would make it another character.
         {u"受信データ.TXT", "\x8E\xF3\x90\x4D\x83\x66\x81\x5B\x83\x5E.TXT"},
         {u"記録.DAT", "\x8B\x4C\x98\x5E.DAT"}},
        {"Korean",
         949,
         {u"받는곳", "\xB9\xDE\xB4\xC2\xB0\xF7"},
         // 똠 is 0x8C 0x63.
         {u"똠방각하.TXT", "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF.TXT"},
         {u"보낸파일.DAT", "\xBA\xB8\xB3\xBD\xC6\xC4\xC0\xCF.DAT"}},
    };
    return names;
}

void PrintTo(const CodePageNames& names, std::ostream* out) {
    *out << names.name;
}

const CodePageText& backslashByteName() {
    static const CodePageText name{u"ソフト.TXT", "\x83\x5C\x83\x74\x83\x67.TXT"};
    return name;
}

std::string codePageMismatch([[maybe_unused]] unsigned codePage) {
#if defined(_WIN32)
    if (GetACP() != codePage) {
        return "the ANSI code page is " + std::to_string(GetACP()) + ", not " +
               std::to_string(codePage);
    }
#endif
    return {};
}

std::filesystem::path::string_type nativeName(const CodePageText& text) {
#if defined(_WIN32)
    // Copies unit by unit: wchar_t has 16 bits on Windows, like char16_t, so no UTF-16 unit
    // changes.
    return {text.wide.begin(), text.wide.end()};
#else
    return text.narrow;
#endif
}

NativeNames entryNames(const std::filesystem::path& folder) {
    NativeNames names;
#if defined(_WIN32)
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder.native() + L"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A search that cannot start yields an empty list, the same result as an empty folder.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().native());
    }
#endif
    // Listing order is unspecified, so only sorted names can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_support
