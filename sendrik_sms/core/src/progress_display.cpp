#include "sendrik/progress_display.h"

#include "sendrik/text_conversion.h"

namespace sendrik {

std::string TotalSendCaption(std::int32_t handedOver) {
    static const std::string caption = SystemText("전체 : ");
    return caption + std::to_string(handedOver);
}

std::string SuccSendCaption(std::int32_t successCount) {
    static const std::string caption = SystemText("성공 : ");
    return caption + std::to_string(successCount);
}

}  // namespace sendrik
