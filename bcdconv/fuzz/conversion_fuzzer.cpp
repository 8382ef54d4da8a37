// Packs and unpacks arbitrary bytes with arbitrary counts, each into a heap
// block of exactly the stated destination size, so AddressSanitizer reports
// any byte written past it; digit-only values must come back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../tests/stated_sizes.h"
#include "bcdconv/bcdconv.h"

namespace {

// Maps a fuzzed number onto -3 .. available: counts a little below zero reach
// the out-of-range rules, and no count exceeds the source, since a caller's
// source always holds at least count bytes.
int32_t count_within(uint32_t fuzzed, size_t available) {
    return static_cast<int32_t>(fuzzed % (available + 4)) - 3;
}

bool all_digits(const std::vector<unsigned char>& bytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return true;
}

void pack_and_unpack(const std::vector<unsigned char>& source, int32_t count) {
    const size_t packed_size = bcdconv_test::packed_size(count);
    auto packed = std::make_unique<unsigned char[]>(packed_size);
    ascii_to_bcd(packed.get(), reinterpret_cast<const char*>(source.data()), count);
    if (count < 0 || !all_digits(source, count)) {
        return;
    }
    const int32_t odd = count % 2;
    const int32_t packed_count = count / 2 + odd;
    auto back = std::make_unique<char[]>(bcdconv_test::unpacked_size(odd, packed_count));
    bcd_to_ascii(back.get(), packed.get(), odd, packed_count);
    if (!std::equal(source.begin(), source.begin() + count, back.get()) || back[count] != '\0') {
        std::abort();
    }
}

void unpack(const std::vector<unsigned char>& source, int32_t odd_flag, int32_t count) {
    auto characters = std::make_unique<char[]>(bcdconv_test::unpacked_size(odd_flag, count));
    bcd_to_ascii(characters.get(), source.data(), odd_flag, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint32_t pack_count = input.ConsumeIntegral<uint32_t>();
    const uint32_t unpack_count = input.ConsumeIntegral<uint32_t>();
    const int32_t odd_flag = input.ConsumeBool() ? input.ConsumeIntegral<int32_t>() : 0;
    const std::vector<unsigned char> source = input.ConsumeRemainingBytes<unsigned char>();
    pack_and_unpack(source, count_within(pack_count, source.size()));
    unpack(source, odd_flag, count_within(unpack_count, source.size()));
    return 0;
}
