// The destination sizes that callers of the two conversions are told to
// provide; 0 where a count outside the documented range gives less than 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcdconv_test {

inline size_t packed_size(int32_t count) {
    if (count < 0) {
        return 0;
    }
    return static_cast<size_t>(count % 2 == 0 ? count / 2 + 1 : (count - 1) / 2 + 2);
}

inline size_t unpacked_size(int32_t odd_flag, int32_t count) {
    const int64_t size = odd_flag ? 2 * int64_t{count} : 2 * int64_t{count} + 1;
    return size < 1 ? 0 : static_cast<size_t>(size);
}

}  // namespace bcdconv_test
