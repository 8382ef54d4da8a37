/* The documented worked examples of both conversions. Plain C, so that the
 * unit tests, the dlopen test and the Windows DLL check (a C program run under
 * wine) all hold the library to the same table. Byte strings are written fully
 * escaped because a hex escape swallows any hex digit that follows it. */
#ifndef BCDCONV_TESTS_WORKED_EXAMPLES_H
#define BCDCONV_TESTS_WORKED_EXAMPLES_H

#include <stddef.h>
#include <stdint.h>

typedef struct {
    const char* name;
    const char* source; /* `count` characters are read */
    int32_t count;
    const char* packed; /* the destination afterwards, terminator included */
    size_t packed_size;
} bcd_pack_example;

typedef struct {
    const char* name;
    const char* source; /* `count` bytes are read */
    int32_t odd_flag;
    int32_t count;
    const char* unpacked; /* the destination afterwards, terminator included */
    size_t unpacked_size;
} bcd_unpack_example;

static const bcd_pack_example bcd_pack_examples[] = {
    {"even", "1234", 4, "\x12\x34\x00", 3},
    {"odd_last_kept_plain", "12345", 5, "\x12\x34\x35\x00", 4},
    {"zero_pair_becomes_marker", "0012", 4, "\x3A\x12\x00", 3},
    {"upper_hex", "ABCDEF", 6, "\xAB\xCD\xEF\x00", 4},
    {"lower_hex", "abcdef", 6, "\xAB\xCD\xEF\x00", 4},
    {"reads_only_count", "1230", 3, "\x12\x33\x00", 3},
    {"single", "7", 1, "\x37\x00", 2},
    {"empty", "", 0, "\x00", 1},
};

static const bcd_unpack_example bcd_unpack_examples[] = {
    {"even", "\x12\x34", 0, 2, "1234", 5},
    {"odd", "\x12\x34\x35", 1, 3, "12345", 6},
    {"marker_is_zero_pair", "\x3A\x12", 0, 2, "0012", 5},
    {"nul_byte_is_zero_pair", "\x00\x12", 0, 2, "0012", 5},
    {"letters_never_come_back", "\xAB\xCD", 0, 2, ":;<=", 5},
    {"nine_fifteen", "\x9F", 0, 1, "9?", 3},
    {"empty", "", 0, 0, "", 1},
};

#define BCD_EXAMPLE_COUNT(table) (sizeof(table) / sizeof((table)[0]))

#endif
