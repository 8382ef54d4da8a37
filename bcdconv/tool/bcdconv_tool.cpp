// bcdconv-tool: shows what values pack to and what packed bytes unpack to,
// through the bcdconv library itself. Every argument is checked before any
// output, so a bad argument never leaves half an answer behind.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bcdconv/bcdconv.h"

namespace {

// Control runs from main into run, which answers help and version requests first and otherwise
// passes what follows the command word to run_pack or run_unpack. Both go through pack and unpack,
// which size the buffers and call the library, and print one line per value. A mistake in the
// command line travels as a thrown UsageError up to main, which prints the usage text and returns
// 2. Bad hex is reported in run_unpack itself and comes back as an ordinary return value of 1.
constexpr int kExitBadInput = 1;  // also: the output could not be written
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: bcdconv-tool pack VALUE...\n"
    "       bcdconv-tool unpack [--odd] HEX...\n"
    "       bcdconv-tool --help | --version (also after a command)\n"
    "\n"
    "pack    packs each VALUE to BCD and prints the packed bytes in hex, one line\n"
    "        per value, without the terminating 00. Digits 0-9 and the letters\n"
    "        A-F or a-f pack to 0-15; an odd last character is kept unpacked.\n"
    "unpack  unpacks each HEX (the packed bytes, two hex digits a byte) and prints\n"
    "        the characters, one line per value; 10-15 come back as ':' to '?'.\n"
    "        --odd: the last byte of each HEX is an unpacked odd character.\n"
    "\n"
    "Exit status: 0 done, 1 bad HEX or output not written, 2 bad command line.\n";

struct UsageError {
    std::string text;
};

using Bytes = std::vector<unsigned char>;

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Parses contiguous hex digit pairs; on failure `error` says what is wrong.
std::optional<Bytes> parse_hex(std::string_view hex, std::string& error) {
    // Digits are checked before the length, so "1G3" is reported for the 'G' at position 2,
    // counted from 1, and not for its odd length. The second loop relies on this pass, as it never
    // tests for -1.
    for (size_t i = 0; i < hex.size(); ++i) {
        if (hex_digit_value(hex[i]) < 0) {
            error = "'" + std::string(1, hex[i]) + "' at position " + std::to_string(i + 1) +
                    " is not a hex digit";
            return std::nullopt;
        }
    }
    if (hex.size() % 2 != 0) {
        error = "odd number of hex digits (two make a byte)";
        return std::nullopt;
    }
    Bytes bytes;
    // The length is even here, so i + 1 stays in range: "3A" gives 3 * 16 + 10 = 58, the byte
    // 0x3A. Empty text yields an empty vector, which is a success and not nullopt.
    for (size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<unsigned char>(hex_digit_value(hex[i]) * 16 + hex_digit_value(hex[i + 1])));
    }
    return bytes;
}

std::string to_hex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

// The library counts in 32-bit integers; a command-line argument cannot reach
// that, but the conversion is checked rather than assumed.
int32_t checked_count(size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw UsageError{"argument too long"};
    }
    return static_cast<int32_t>(size);
}

std::string pack(std::string_view value) {
    const int32_t count = checked_count(value.size());
    // Room for one byte per pair, an odd last character and the terminator: five characters get 2
    // + 2 = 4 bytes, while an even count has one to spare.
    Bytes packed(value.size() / 2 + 2);
    ascii_to_bcd(packed.data(), value.data(), count);
    // Leaves the terminator out: "12345" shows 2 + 1 = 3 bytes, 123435.
    return to_hex(packed.data(), value.size() / 2 + value.size() % 2);
}

std::string unpack(const Bytes& packed, bool odd) {
    const int32_t count = checked_count(packed.size());
    std::string characters(2 * packed.size() + 1, '\0');
    bcd_to_ascii(characters.data(), packed.data(), odd ? 1 : 0, count);
    // The odd last byte stands for one character instead of two, so three bytes give 5, and the
    // terminator is cut off. With odd set, packed must not be empty, or 2 * 0 - 1 would wrap
    // around; run_unpack rejects that case beforehand.
    characters.resize(odd ? 2 * packed.size() - 1 : 2 * packed.size());
    return characters;
}

int run_pack(const std::vector<std::string_view>& values) {
    if (values.empty()) {
        throw UsageError{"pack: no VALUE given"};
    }
    for (std::string_view value : values) {
        std::cout << pack(value) << '\n';
    }
    return 0;
}

int run_unpack(std::vector<std::string_view> arguments) {
    // The option counts only as the first argument; anywhere later it runs into the check for a
    // leading dash.
    const bool odd = !arguments.empty() && arguments.front() == "--odd";
    if (odd) {
        arguments.erase(arguments.begin());
    }
    if (arguments.empty()) {
        throw UsageError{"unpack: no HEX given"};
    }
    std::vector<Bytes> values;
    for (std::string_view hex : arguments) {
        if (hex.starts_with("-")) {
            throw UsageError{"unpack: unknown option " + std::string(hex)};
        }
        std::string error;
        std::optional<Bytes> bytes = parse_hex(hex, error);
        if (bytes && odd && bytes->empty()) {
            error = "--odd needs at least one byte, the odd character";
            bytes.reset();
        }
        if (!bytes) {
            std::cerr << "bcdconv-tool: unpack \"" << hex << "\": " << error << '\n';
            return kExitBadInput;
        }
        values.push_back(*std::move(bytes));
    }
    for (const Bytes& value : values) {
        std::cout << unpack(value, odd) << '\n';
    }
    return 0;
}

bool has_argument(const std::vector<std::string_view>& arguments, std::string_view wanted) {
    return std::find(arguments.begin(), arguments.end(), wanted) != arguments.end();
}

int run(const std::vector<std::string_view>& arguments) {
    // Searched for in every position and before the command is looked at, so "pack --help" prints
    // the help instead of packing that word.
    if (has_argument(arguments, "--help") || has_argument(arguments, "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (has_argument(arguments, "--version")) {
        std::cout << "bcdconv-tool " BCDCONV_TOOL_VERSION "\n";
        return 0;
    }
    if (arguments.empty()) {
        throw UsageError{"no command given"};
    }
    const std::string_view command = arguments.front();
    const std::vector<std::string_view> rest(arguments.begin() + 1, arguments.end());
    if (command == "pack") {
        return run_pack(rest);
    }
    if (command == "unpack") {
        return run_unpack(rest);
    }
    throw UsageError{"unknown command " + std::string(command)};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int status = run(std::vector<std::string_view>(argv + 1, argv + argc));
        // Flushing here brings a failed write to light while the exit status can still report it;
        // that status then replaces the one from run.
        if (!std::cout.flush()) {
            std::cerr << "bcdconv-tool: cannot write the output\n";
            return kExitBadInput;
        }
        return status;
    } catch (const UsageError& error) {
        std::cerr << "bcdconv-tool: " << error.text << "\n\n" << kUsage;
        return kExitUsage;
    }
}
