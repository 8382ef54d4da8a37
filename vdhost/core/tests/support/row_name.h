#pragma once

#include <string>

namespace vdhost::testing {

// Names each row of a parameterised test after its input, from the row's `name` field.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace vdhost::testing
