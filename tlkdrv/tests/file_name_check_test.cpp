#include "file_name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameRow {
    const char* name;
    std::string fileName;
    bool safe;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

class FileNameCheck : public testing::TestWithParam<NameRow> {};

TEST_P(FileNameCheck, accepts_only_names_inside_the_directory) {
    EXPECT_EQ(tlkdrv::isSafeFileName(GetParam().fileName), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileNameCheck,
    testing::Values(NameRow{"plain", "DATA0001.DAT", true}, NameRow{"no_extension", "README", true},
                    NameRow{"with_blank", "my file.txt", true},
                    NameRow{"longest", std::string(63, 'a'), true},
                    NameRow{"one_too_long", std::string(64, 'a'), false},
                    NameRow{"empty", "", false}, NameRow{"dot", ".", false},
                    NameRow{"dot_dot", "..", false}, NameRow{"dot_dot_inside", "a..b", false},
                    NameRow{"slash", "sub/file", false}, NameRow{"absolute", "/etc/passwd", false},
                    NameRow{"parent_path", "../x", false}, NameRow{"backslash", "..\\x", false},
                    NameRow{"drive", "C:x", false}, NameRow{"newline", "a\nb", false},
                    NameRow{"tab", "a\tb", false}, NameRow{"delete_char", "a\x7f", false},
                    NameRow{"utf8_letters", "\xed\x95\x9c.txt", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
