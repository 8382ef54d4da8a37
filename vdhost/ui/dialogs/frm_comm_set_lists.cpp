/*
 * Converts between line settings and list indexes. The two conversions mirror each other, so a
 * change to the order of a list's entries has to be made in both.
 */
#include "dialogs/frm_comm_set_lists.h"

namespace vdhost {

std::vector<std::vector<std::string>> commListTexts(const TextLookup& text) {
    return textLists(text, commListsFirstBase, commListCount);
}

CommSelection commSelection(const HostSettings& settings) {
    CommSelection selection{};
    selection[comSpeedList] = static_cast<int>(settings.speed);
    selection[parityList] = static_cast<int>(settings.parity);
    // A stop bit value of 1 selects entry 0; storing entry 0 adds the 1 back.
    selection[stopBitList] = static_cast<int>(settings.stopBits) - 1;
    selection[comPortList] = settings.comPort;
    selection[dataLengthList] = settings.dataBits == DataBits::eight ? 0 : 1;
    return selection;
}

// Writes the five line fields only and leaves the rest of settings as the caller passed them.
void storeCommSelection(const CommSelection& selection, HostSettings& settings) {
    settings.speed = static_cast<LineSpeed>(selection[comSpeedList]);
    settings.parity = static_cast<Parity>(selection[parityList]);
    settings.stopBits = static_cast<StopBits>(selection[stopBitList] + 1);
    settings.comPort = static_cast<std::int16_t>(selection[comPortList]);
    settings.dataBits = selection[dataLengthList] == 0 ? DataBits::eight : DataBits::seven;
}

}  // namespace vdhost
