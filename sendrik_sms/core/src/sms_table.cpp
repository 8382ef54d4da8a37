#include "sendrik/sms_table.h"

#include <algorithm>

namespace sendrik {

void MessageText::Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    std::copy_n(text.data(), length_, bytes_.data());
}

}  // namespace sendrik
