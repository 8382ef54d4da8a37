#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

// One usable line of the list file. The table hands its entries out as views
// into its own bytes, which stay where they are until the table is cleared.
struct TSMSCounter {
    std::string_view Field1;   // first field, unchanged
    std::string_view Digits2;  // digits of the second field
    std::string_view Digits3;  // digits of the third field
    std::string_view Message;  // 80 bytes cut from the raw line
};

// Entries 0 to EntryCount() - 1 are in use, in the order of the list file.
// Room for kCapacity entries, but memory only for those stored: each entry's
// texts lie back to back in blocks taken as the list fills them, and are never
// grown or moved. Beside them the table keeps 4 bytes an entry (where it
// begins in its block) and 4 bytes a block.
class SmsTable {
  public:
    static constexpr std::int32_t kCapacity = 500001;

    std::int32_t EntryCount() const { return static_cast<std::int32_t>(entryOffsets_.size()); }
    // Entry number `index`, 0 <= index < EntryCount().
    TSMSCounter Entry(std::int32_t index) const;
    // Copies the entry's texts in as entry number EntryCount(); the message
    // keeps at most MessageText::kCapacity bytes. Throws std::length_error
    // when the table already holds kCapacity entries.
    void Add(const TSMSCounter& entry);
    // Empties the table and gives its memory back.
    void Clear();

  private:
    char* Take(std::size_t bytes);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::int32_t> blockFirstEntries_;  // the number of each block's first entry
    char* free_ = nullptr;                         // the unused rest of the last block
    std::size_t freeBytes_ = 0;                    // its length
    // Where each entry's bytes begin in its block: below a block's size, and an
    // entry larger than a block begins a block of its own.
    std::vector<std::uint32_t> entryOffsets_;
};

}  // namespace sendrik
