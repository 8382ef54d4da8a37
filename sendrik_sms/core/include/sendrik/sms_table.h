#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sendrik {

// A message held inside its entry: a length and at most 81 bytes, so the
// table needs no allocation per message.
class MessageText {
  public:
    static constexpr std::size_t kCapacity = 81;

    MessageText() = default;
    // Keeps at most kCapacity bytes of the text.
    explicit MessageText(std::string_view text) { Assign(text); }

    void Assign(std::string_view text);
    std::string_view View() const { return {bytes_.data(), length_}; }
    std::size_t Length() const { return length_; }

  private:
    std::uint8_t length_ = 0;
    std::array<char, kCapacity> bytes_{};
};

// One usable line of the list file.
struct TSMSCounter {
    std::string Field1;   // first field, unchanged
    std::string Digits2;  // digits of the second field
    std::string Digits3;  // digits of the third field
    MessageText Message;  // 80 bytes cut from the raw line
};

// Entries 0 to EntryCount - 1 are in use, in the order of the list file.
// Entries are never grown or moved.
struct SmsTable {
    static constexpr std::int32_t kCapacity = 500001;

    std::array<TSMSCounter, kCapacity> Entries;
    std::int32_t EntryCount = 0;
};

// The program's one table, in static storage for the whole run.
extern SmsTable SMSTable;

}  // namespace sendrik
