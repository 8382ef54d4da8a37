/* bcdconv: packs digit characters two to a byte (packed BCD) and unpacks them.
 *
 * Packed form of n source characters:
 *   bytes 0 .. n/2-1  one byte per pair, first character in the high nibble;
 *                     a pair that packs to 0x00 is stored as ':' (0x3A) instead,
 *                     so the packed bytes never hold a NUL;
 *   byte n/2          only for odd n: the last source character, unchanged;
 *   next byte         a terminating NUL.
 * Both functions are reentrant, allocate nothing and always return 0.
 *
 * Out-of-range arguments never make a call write outside the destination size
 * stated below:
 *   - ascii_to_bcd with a negative count writes nothing;
 *   - ascii_to_bcd packs counts beyond 65 in full (the destination rule below
 *     still holds), instead of limiting them to a 64-character work area;
 *   - bcd_to_ascii with a negative count, or with the odd flag set and a count
 *     of 0, writes nothing.
 */
#ifndef BCDCONV_BCDCONV_H
#define BCDCONV_BCDCONV_H

#include <stdint.h>

/* On Windows the calls are __stdcall, as 32-bit Declare-style callers expect,
 * and the DLL exports them through bcdconv.def: plain names at ordinals 1 and
 * 2. A dllexport here would add the decorated stdcall names (ascii_to_bcd@12)
 * as extra exports, so the building side leaves the attribute off. */
#if defined(_WIN32)
#define BCDCONV_CALL __stdcall
#if defined(BCDCONV_BUILDING)
#define BCDCONV_API
#else
#define BCDCONV_API __declspec(dllimport)
#endif
#else
#define BCDCONV_CALL
#define BCDCONV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Packs `count` characters of `source` (a NUL among them is packed like any
 * other). '0'-'9' pack to 0-9, 'A'-'F' and 'a'-'f' to 10-15; any other
 * character contributes the low nibble of its code (after subtracting 7 from
 * codes above '9'). `destination` must hold count/2 + 1 bytes for an even
 * count and (count-1)/2 + 2 bytes for an odd one. */
BCDCONV_API int32_t BCDCONV_CALL ascii_to_bcd(unsigned char* destination, const char* source,
                                              int32_t count);

/* Unpacks `count` bytes of `source`: each nibble v becomes the character
 * v | 0x30 ('0'-'9', then ':' to '?' for 10-15), and a ':' byte becomes "00".
 * With `odd_flag` nonzero the last source byte is the unpacked odd character
 * and is copied unchanged. A NUL ends the result. `destination` must hold
 * 2*count + 1 bytes when `odd_flag` is 0 and 2*count bytes otherwise. */
BCDCONV_API int32_t BCDCONV_CALL bcd_to_ascii(char* destination, const unsigned char* source,
                                              int32_t odd_flag, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
