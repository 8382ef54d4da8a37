#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace test_support {

// One name in two forms: as the system lists it in UTF-16, and as a program holds it in its
// narrow code page.
struct CodePageText {
    std::u16string wide;
    std::string narrow;
};

// Names of one double-byte code page for files that travel between an HT and the host: a folder,
// a file whose characters have an ASCII letter as their second byte, and a second file.
struct CodePageNames {
    const char* name;
    unsigned codePage;
    CodePageText folder;
    CodePageText file;
    CodePageText other;
};

// A failed row is told by its name, and so is each row's case.
void PrintTo(const CodePageNames& names, std::ostream* out);
inline constexpr auto codePageRowName = [](const auto& info) {
    return std::string(info.param.name);
};

// Japanese (932) and Korean (949).
const std::vector<CodePageNames>& codePageNames();

// A name of 932 whose first character has the byte of "\" second: ソ is 0x83 0x5C.
const CodePageText& backslashByteName();

// Why names of the code page cannot be tested here, empty when they can: on Windows only those of
// the ANSI code page (programs hold their names in it); on POSIX names are bytes and all can.
std::string codePageMismatch(unsigned codePage);

// Skips the test under way, saying why, when names of the code page cannot be tested here.
#define SKIP_UNLESS_CODE_PAGE(codePage)                                          \
    if (const std::string mismatch = ::test_support::codePageMismatch(codePage); \
        !mismatch.empty())                                                       \
    GTEST_SKIP() << mismatch

// The name as the file system holds it: UTF-16 on Windows, the narrow bytes on POSIX. It makes a
// path without any conversion of the program's own.
std::filesystem::path::string_type nativeName(const CodePageText& text);

using NativeNames = std::vector<std::filesystem::path::string_type>;

// The names of the folder's entries as the file system lists them (a W listing on Windows), in
// order of their units.
NativeNames entryNames(const std::filesystem::path& folder);

// A test of one row over the row's folder, made in the temporary folder `dir` of the Base fixture;
// skipped where names of the row's code page cannot be tested here.
template <class Base>
class CodePageFolderTest : public Base, public ::testing::WithParamInterface<CodePageNames> {
  protected:
    void SetUp() override {
        SKIP_UNLESS_CODE_PAGE(this->GetParam().codePage);
        std::filesystem::create_directory(folder());
    }

    std::filesystem::path folder() const {
        return this->dir.path() / nativeName(this->GetParam().folder);
    }
    std::filesystem::path inFolder(const CodePageText& name) const {
        return folder() / nativeName(name);
    }
    // The folder holds the row's file alone, under its name and with these contents.
    void expectOnlyTheFile(const std::string& contents) const {
        EXPECT_EQ(entryNames(folder()), NativeNames{nativeName(this->GetParam().file)});
        EXPECT_EQ(readFile(inFolder(this->GetParam().file)), contents);
    }
};

}  // namespace test_support
