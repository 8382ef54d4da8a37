/*
 * Builds the two Korean progress captions by appending the given count to a fixed label.
 */
#include "sendrik/progress_display.h"

namespace sendrik {

std::string TotalSendCaption(std::int32_t handedOver) {
    return "전체 : " + std::to_string(handedOver);
}

std::string SuccSendCaption(std::int32_t successCount) {
    return "성공 : " + std::to_string(successCount);
}

}  // namespace sendrik
