#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sendrik {

// Where one list entry stands in a journal.
enum class EntryMark : std::uint8_t {
    NotHandedOver,
    // Handed to the gateway; the server may or may not have taken it.
    HandedOver,
    // Its answer came and was logged.
    Answered,
};

// A journal as read back.
struct JournalContents {
    bool Found = false;
    // Written for the list as it is now (same content, same entry count).
    bool MatchesList = false;
    std::vector<EntryMark> Marks;  // one per entry when it matches
    std::int32_t Accepted = 0;     // answered with 0
    // The SMSC's message id of each accepted entry that had one, by index:
    // what its receipt will name, even after the run has ended.
    std::unordered_map<std::int32_t, std::string> MessageIds;
    // Entries whose final receipt is in the delivery log.
    std::unordered_set<std::int32_t> Receipted;
    // Every entry was dealt with; the journal stays only for the receipts
    // still outstanding.
    bool SendingDone = false;
    // The number (1 for the header) of a whole line that is no record, or
    // 0. The records after it are not read: they may say that an entry
    // marked above as not handed over was answered.
    std::int64_t DamagedLine = 0;
};

// A fingerprint of the list file's bytes (FNV-1a, 64 bits) that ties a
// journal to one content of the list. Throws std::runtime_error when the file
// cannot be read.
std::uint64_t ListDigest(const std::string& path);

// The record of one send run, kept beside its logs so that an interrupted run
// can be resumed without sending an entry twice. An entry is marked handed
// over before its message leaves, and answered once its result is logged; a
// kill at any moment therefore leaves every message that may have reached the
// server marked. Records are buffered and written by Flush with one write, so
// they survive the end of the process; a power cut can take the records of the
// last second, which the data sync bounds.
//
// The file stays open for the run: two records per entry, up to a million
// writes, would otherwise each pay an open and a close.
class RunJournal {
  public:
    static constexpr std::chrono::seconds kSyncInterval{1};

    // Missing file: Found false. A file of another list or another content:
    // MatchesList false. A torn last line (one without its line end, as a
    // full disk or a power cut leaves it) is ignored; a damaged whole line
    // ends the reading and is named in DamagedLine.
    static JournalContents Read(const std::string& path, std::uint64_t digest,
                                std::int32_t entryCount);

    // Starts a new journal (replacing any old one) or, with continueExisting,
    // adds to the one there, after cutting a torn last line off: appended to
    // its bytes, the first new record would be torn too, and so unreadable.
    // Throws std::runtime_error naming the path.
    RunJournal(std::string path, std::uint64_t digest, std::int32_t entryCount,
               bool continueExisting);
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    void HandedOver(std::int32_t index);
    // messageId: the SMSC's id of an accepted message, kept for its receipt.
    void Answered(std::int32_t index, std::int16_t result, std::string_view messageId = {});
    // Writes the buffered records; their messages may leave once it returns.
    void Flush();
    // Entry `index` has its final receipt in the delivery log.
    void Receipted(std::int32_t index);
    // Every entry is answered: the journal is no longer needed and is removed.
    void Finish();
    // Every entry is answered but receipts are outstanding: the journal stays,
    // marked so, for a later collection of them to match.
    void KeepForReceipts();
    // Whether the journal at path is one KeepForReceipts left (a finished run).
    static bool KeptForReceipts(const std::string& path);

  private:
    void CutTornTail();
    void WriteAll(const std::string& text);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string pending_;
    std::chrono::steady_clock::time_point lastSync_;
};

}  // namespace sendrik
