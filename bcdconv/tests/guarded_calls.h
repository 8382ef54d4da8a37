// Calls the conversions through any function pointer (linked or looked up at
// run time) into a destination of exactly the stated size followed by guard
// bytes, and fails the test on any write past the stated size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bcdconv/bcdconv.h"
#include "stated_sizes.h"
#include "worked_examples.h"

// Test names and failure messages show an example by its name, not its bytes.
inline void PrintTo(const bcd_pack_example& example, std::ostream* out) {
    *out << example.name;
}
inline void PrintTo(const bcd_unpack_example& example, std::ostream* out) {
    *out << example.name;
}

namespace bcdconv_test {

using Bytes = std::vector<unsigned char>;
using PackFn = int32_t(BCDCONV_CALL*)(unsigned char*, const char*, int32_t);
using UnpackFn = int32_t(BCDCONV_CALL*)(char*, const unsigned char*, int32_t, int32_t);

inline constexpr unsigned char kGuard = 0xEE;
inline constexpr size_t kGuardBytes = 8;

inline void expect_guard_intact(const unsigned char* buffer, size_t stated_size) {
    for (size_t i = stated_size; i < stated_size + kGuardBytes; ++i) {
        EXPECT_EQ(buffer[i], kGuard) << "write past the destination at byte " << i;
    }
}

inline Bytes guarded_pack(PackFn pack, const char* source, int32_t count, size_t stated_size) {
    Bytes out(stated_size + kGuardBytes, kGuard);
    EXPECT_EQ(pack(out.data(), source, count), 0);
    expect_guard_intact(out.data(), stated_size);
    out.resize(stated_size);
    return out;
}

inline Bytes guarded_unpack(UnpackFn unpack, const Bytes& source, int32_t odd_flag, int32_t count,
                            size_t stated_size) {
    Bytes out(stated_size + kGuardBytes, kGuard);
    EXPECT_EQ(unpack(reinterpret_cast<char*>(out.data()), source.data(), odd_flag, count), 0);
    expect_guard_intact(out.data(), stated_size);
    out.resize(stated_size);
    return out;
}

inline Bytes bytes_of(const char* data, size_t size) {
    const auto* first = reinterpret_cast<const unsigned char*>(data);
    return Bytes(first, first + size);
}

inline Bytes bytes_of(const std::string& text) {
    return bytes_of(text.data(), text.size());
}

inline void expect_packs(PackFn pack, const bcd_pack_example& example) {
    EXPECT_EQ(guarded_pack(pack, example.source, example.count, packed_size(example.count)),
              bytes_of(example.packed, example.packed_size));
}

inline void expect_unpacks(UnpackFn unpack, const bcd_unpack_example& example) {
    const Bytes source = bytes_of(example.source, static_cast<size_t>(example.count));
    EXPECT_EQ(guarded_unpack(unpack, source, example.odd_flag, example.count,
                             unpacked_size(example.odd_flag, example.count)),
              bytes_of(example.unpacked, example.unpacked_size));
}

}  // namespace bcdconv_test
