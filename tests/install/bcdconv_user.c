/* A program of a library user: builds against the installed header and links
 * the installed libbcdconv, packs a value and unpacks it again. */
#include <bcdconv/bcdconv.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    unsigned char packed[4];
    char digits[6];
    ascii_to_bcd(packed, "12345", 5);
    bcd_to_ascii(digits, packed, 1, 3);
    printf("%02X%02X%02X %s\n", packed[0], packed[1], packed[2], digits);
    return strcmp(digits, "12345") == 0 && packed[3] == 0 ? 0 : 1;
}
