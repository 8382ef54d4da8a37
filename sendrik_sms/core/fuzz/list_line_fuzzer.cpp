// Feeds arbitrary bytes as one list line to the field splitter and the message
// cut, in both code pages, and checks what every line must give.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sendrik/list_line.h"
#include "sendrik/sendrik_common.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Within(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void Check(std::string_view line, sendrik::CodePage codePage) {
    const sendrik::ListFields fields = sendrik::SplitListLine(line, codePage);
    Require(fields.Count <= sendrik::ListFields::kUsed);
    for (std::size_t i = 0; i < fields.Count; ++i) {
        Require(!fields.Field[i].empty() && Within(fields.Field[i], line));
    }
    // The message is FixedWidth's piece, at most with a tail turned to spaces.
    const std::size_t start = fields.MessageStart(line);
    Require(fields.Count < sendrik::ListFields::kUsed || start <= line.size() + 1);
    const sendrik::MessageText cut = sendrik::CutMessage(line, start, codePage);
    const std::string_view message = cut.View();
    const std::string piece =
        sendrik::FixedWidth(line, static_cast<std::int64_t>(start) + 1, sendrik::kMessageWidth);
    Require(message.size() == piece.size());
    std::size_t same = 0;
    while (same < message.size() && message[same] == piece[same]) {
        ++same;
    }
    Require(message.substr(same).find_first_not_of(' ') == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    Check(line, sendrik::CodePage::Utf8);
    Check(line, sendrik::CodePage::DoubleByte);
    Check(line, sendrik::CodePage::SingleByte);
    return 0;
}
