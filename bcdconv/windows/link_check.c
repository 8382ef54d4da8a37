/* A C caller of the 32-bit DLL that links against its import library through
 * the public header. It is built, never run (these machines cannot execute
 * 32-bit programs): its import table shows the names its calls bind to. */
#include "bcdconv/bcdconv.h"

int main(void) {
    unsigned char packed[4];
    char digits[6];
    ascii_to_bcd(packed, "12345", 5);
    return bcd_to_ascii(digits, packed, 1, 3);
}
