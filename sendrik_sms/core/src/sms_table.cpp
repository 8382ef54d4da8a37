#include "sendrik/sms_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sendrik {
namespace {

// A block holds the entries of several hundred typical lines (about 120 bytes
// each); a larger entry (a line may keep 64 KiB) gets a block of its own size.
// Blocks are only reserved by malloc: pages count once an entry is written.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Each text is stored as its length, seven bits a byte with the high bit
// saying that more follow (one byte below 128), then its bytes.
std::size_t LengthBytes(std::size_t length) {
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7) {
        ++bytes;
    }
    return bytes;
}

std::size_t StoredBytes(std::string_view text) {
    return LengthBytes(text.size()) + text.size();
}

char* PutText(char* out, std::string_view text) {
    std::size_t length = text.size();
    for (; length >= 0x80; length >>= 7) {
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
    }
    *out++ = static_cast<char>(length);
    return std::copy(text.begin(), text.end(), out);
}

const char* GetText(const char* in, std::string_view& text) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*in++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    text = std::string_view(in, length);
    return in + length;
}

}  // namespace

void MessageText::Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    std::copy_n(text.data(), length_, bytes_.data());
}

TSMSCounter SmsTable::Entry(std::int32_t index) const {
    const auto block =
        std::upper_bound(blockFirstEntries_.begin(), blockFirstEntries_.end(), index) - 1;
    TSMSCounter entry;
    const char* in = blocks_[static_cast<std::size_t>(block - blockFirstEntries_.begin())].get() +
                     entryOffsets_[static_cast<std::size_t>(index)];
    in = GetText(in, entry.Field1);
    in = GetText(in, entry.Digits2);
    in = GetText(in, entry.Digits3);
    GetText(in, entry.Message);
    return entry;
}

void SmsTable::Add(const TSMSCounter& entry) {
    if (EntryCount() == kCapacity) {
        throw std::length_error("the table holds " + std::to_string(kCapacity) + " entries");
    }
    const std::string_view message = entry.Message.substr(0, MessageText::kCapacity);
    char* out = Take(StoredBytes(entry.Field1) + StoredBytes(entry.Digits2) +
                     StoredBytes(entry.Digits3) + StoredBytes(message));
    entryOffsets_.push_back(static_cast<std::uint32_t>(out - blocks_.back().get()));
    out = PutText(out, entry.Field1);
    out = PutText(out, entry.Digits2);
    out = PutText(out, entry.Digits3);
    PutText(out, message);
}

void SmsTable::Clear() {
    entryOffsets_ = decltype(entryOffsets_)();
    blockFirstEntries_ = decltype(blockFirstEntries_)();
    blocks_ = decltype(blocks_)();
    free_ = nullptr;
    freeBytes_ = 0;
}

char* SmsTable::Take(std::size_t bytes) {
    if (bytes > freeBytes_) {
        freeBytes_ = std::max(bytes, kBlockBytes);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(freeBytes_));
        blockFirstEntries_.push_back(EntryCount());
        free_ = blocks_.back().get();
    }
    char* taken = free_;
    free_ += bytes;
    freeBytes_ -= bytes;
    return taken;
}

}  // namespace sendrik
