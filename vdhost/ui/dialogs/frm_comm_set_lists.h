#pragma once

#include <array>
#include <string>
#include <vector>

#include "vdhost/env_setting.h"
#include "vdhost/text_table.h"

namespace vdhost {

// The five lists of the communication dialog, by their index in dblCommPrm.
enum CommList : int {
    comSpeedList = 0,
    parityList = 1,
    dataLengthList = 2,
    stopBitList = 3,
    comPortList = 4,
};
constexpr int commListCount = 5;

// The first text of the lists; each list runs up to its "end" item, so the table alone decides how
// many entries each has.
constexpr int commListsFirstBase = 440;

// The selected entry of each list, indexed by CommList.
using CommSelection = std::array<int, commListCount>;

// The entries of the five lists, read from text.
std::vector<std::vector<std::string>> commListTexts(const TextLookup& text);

// The entries that stand for the record's values. The data length list holds 8 bits first, so any
// length but 8 selects its second entry; stop bits count from 1.
CommSelection commSelection(const EnvSetting& envSetting);

// Stores the selection as two-digit fields: the index for speed, parity and port, index + 1 for
// stop bits, "08" for the first data length entry and "07" for any other.
void storeCommSelection(const CommSelection& selection, EnvSetting& envSetting);

}  // namespace vdhost
