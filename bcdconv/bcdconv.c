#define BCDCONV_BUILDING
#include "bcdconv/bcdconv.h"

#include <stddef.h>

/* ':' takes the place of a packed zero byte, so that packed values read as
 * NUL-free strings by callers that treat them as text. */
enum { ZERO_MARKER = 0x3A };

static unsigned char digit_value(unsigned char c) {
    /* 'A'-'F' (and 'a'-'f') move down onto 0x3A-0x3F (0x5A-0x5F), whose low
     * nibbles are 10-15; nothing is validated. */
    if (c > '9') {
        c = (unsigned char)(c - 7);
    }
    return (unsigned char)(c & 0x0F);
}

int32_t BCDCONV_CALL ascii_to_bcd(unsigned char* destination, const char* source, int32_t count) {
    if (count < 0) {
        return 0;
    }
    const unsigned char* in = (const unsigned char*)source;
    const size_t pairs = (size_t)count / 2;
    for (size_t i = 0; i < pairs; ++i) {
        const unsigned char packed =
            (unsigned char)((digit_value(in[2 * i]) << 4) | digit_value(in[2 * i + 1]));
        destination[i] = packed == 0 ? ZERO_MARKER : packed;
    }
    size_t end = pairs;
    if (count % 2 == 1) {
        destination[end++] = in[2 * pairs];
    }
    destination[end] = 0;
    return 0;
}

int32_t BCDCONV_CALL bcd_to_ascii(char* destination, const unsigned char* source, int32_t odd_flag,
                                  int32_t count) {
    const int64_t signed_packed = odd_flag ? (int64_t)count - 1 : count;
    if (signed_packed < 0) {
        return 0;
    }
    const size_t packed = (size_t)signed_packed;
    for (size_t i = 0; i < packed; ++i) {
        const unsigned char b = source[i] == ZERO_MARKER ? 0 : source[i];
        destination[2 * i] = (char)((b >> 4) | 0x30);
        destination[2 * i + 1] = (char)((b & 0x0F) | 0x30);
    }
    size_t end = 2 * packed;
    if (odd_flag) {
        destination[end++] = (char)source[packed];
    }
    destination[end] = 0;
    return 0;
}
