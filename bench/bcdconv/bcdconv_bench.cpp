// Both conversions on a 64-character value (the largest even input of
// ascii_to_bcd) beside memcpy of the same 64 bytes: the floor for any routine
// that has to touch every byte. The conversions are called through the shared
// library, as outside callers do.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bcdconv/bcdconv.h"

namespace {

constexpr int32_t kCharacters = 64;
constexpr int32_t kPackedBytes = kCharacters / 2;

std::string sixty_four_digits() {
    std::string digits;
    for (int32_t i = 0; i < kCharacters; ++i) {
        digits += static_cast<char>('0' + (i * 7) % 10);
    }
    return digits;
}

void bcdconv_ascii_to_bcd(benchmark::State& state) {
    const std::string source = sixty_four_digits();
    unsigned char packed[kPackedBytes + 1];
    for (auto _ : state) {
        benchmark::DoNotOptimize(ascii_to_bcd(packed, source.data(), kCharacters));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCharacters);
}
BENCHMARK(bcdconv_ascii_to_bcd);

// Unpacks the 32 packed bytes of a 64-character value back to 64 characters.
void bcdconv_bcd_to_ascii(benchmark::State& state) {
    const std::string digits = sixty_four_digits();
    unsigned char packed[kPackedBytes + 1];
    ascii_to_bcd(packed, digits.data(), kCharacters);
    char characters[kCharacters + 1];
    for (auto _ : state) {
        benchmark::DoNotOptimize(bcd_to_ascii(characters, packed, 0, kPackedBytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCharacters);
}
BENCHMARK(bcdconv_bcd_to_ascii);

void bcdconv_memcpy_floor(benchmark::State& state) {
    const std::string source = sixty_four_digits();
    char copy[kCharacters];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memcpy(copy, source.data(), kCharacters));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCharacters);
}
BENCHMARK(bcdconv_memcpy_floor);

}  // namespace
