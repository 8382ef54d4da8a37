#pragma once

#include <array>
#include <string>
#include <vector>

#include "vdhost/host_settings.h"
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

// The entries that stand for the settings' values. The data length list holds 8 bits first; stop
// bits count from 1.
CommSelection commSelection(const HostSettings& settings);

// Stores the selection: the index is the speed's, parity's and port's code, index + 1 the stop
// bits; the first data length entry is 8 bits, any other 7.
void storeCommSelection(const CommSelection& selection, HostSettings& settings);

}  // namespace vdhost
