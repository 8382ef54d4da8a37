#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vdhost/fixed_text.h"

namespace vdhost {

class GuardedFiles;
struct SettingsState;

// The ID that makes an entry the catch-all entry for any HT.
constexpr std::string_view catchAllHtId = "&&&&&&";

struct HtIdEntry {
    std::string htId;       // compared exactly (case counts) with the ID an HT reports
    std::string recvDir;    // empty: the settings' receiveDir
    std::string transDir;   // empty: the settings' transmitDir
    FixedText<3> fileKind;  // three blanks: the settings' kind; never read: three NULs

    friend bool operator==(const HtIdEntry&, const HtIdEntry&) = default;
};

constexpr std::size_t htIdTableSize = 128;
using HtIdTable = std::array<HtIdEntry, htIdTableSize>;

// Reads the fields of an HT ID information file held in memory. Commas and line ends (CR, LF or
// CR LF) separate fields alike. Blanks around a field are not part of it; a field that begins with
// a double quote runs to the closing quote (to the end of the file if there is none), keeps its
// blanks and loses its quotes, and anything between the closing quote and the next separator is
// dropped.
class HtIdFieldReader {
  public:
    explicit HtIdFieldReader(std::string_view bytes) : bytes_(bytes) {}

    // Skips the title line, its line end included.
    void skipLine();
    // Reads the next field and the separator after it.
    std::string readField();
    bool atEnd() const { return pos_ >= bytes_.size(); }

  private:
    void skipSeparator();

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Fills the table from the bytes of an HT ID information file: the title line, then four fields per
// entry (htId, recvDir, transDir, fileKind), at most 128 entries. Answers htIdCount. An empty ID
// ends the table; an entry cut short by the end of the file counts once its ID and one more field
// are read; fields never read keep their initial content.
std::int16_t parseHtIdTable(std::string_view bytes, HtIdTable& htIdTable);

struct HtIdTableRead {
    std::int16_t count = 0;       // htIdCount
    bool entriesLeftOut = false;  // the file holds entries beyond the 128th
};
// As parseHtIdTable, and tells whether entries beyond the table were left out.
HtIdTableRead readHtIdTable(std::string_view bytes, HtIdTable& htIdTable);

// Loads htIdTable and htIdCount from the settings' htIdFile, creating it first when it is
// missing; entries beyond the 128th are left out with a box that says so. Cancel on its existence
// test or its reading ends the program: the file is left as it was, and an empty table would let
// every HT in.
void loadHtIdTable(SettingsState& state, GuardedFiles& files);

// Writes the default file under the name envSetting.htIdFile: a title line and one catch-all entry.
void createHtIdFile(const SettingsState& state, GuardedFiles& files);

}  // namespace vdhost
