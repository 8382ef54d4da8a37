#include "sendrik/progress_display.h"

#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {

std::string TotalSendCaption(std::int32_t handedOver) {
    static const std::string caption = SystemText(texts::kTotalSendCaption);
    return caption + std::to_string(handedOver);
}

std::string SuccSendCaption(std::int32_t successCount) {
    static const std::string caption = SystemText(texts::kSuccSendCaption);
    return caption + std::to_string(successCount);
}

}  // namespace sendrik
