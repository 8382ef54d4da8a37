#pragma once

#include <QString>
#include <string_view>

namespace sendrik {

// The core's texts (captions, messages, error texts) are in the system code
// page, which is what Qt calls the local 8-bit encoding.
inline QString FromSystemCodePage(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace sendrik
