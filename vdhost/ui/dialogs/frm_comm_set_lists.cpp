/*
 * Translates the line parameters of the settings record into list indices and back, and fetches
 * the lists' texts. commSelection and storeCommSelection mirror each other, so a changed offset or
 * entry order has to be carried into both.
 */
#include "dialogs/frm_comm_set_lists.h"

#include <cstdio>

#include "vdhost/setting_number.h"

namespace vdhost {
namespace {

// The record's fields hold checked numbers; a field that somehow is none counts as 0.
int fieldValue(std::string_view field) {
    return settingNumber(field).value_or(0);
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

std::vector<std::vector<std::string>> commListTexts(const TextLookup& text) {
    return textLists(text, commListsFirstBase, commListCount);
}

CommSelection commSelection(const EnvSetting& envSetting) {
    CommSelection selection{};
    selection[comSpeedList] = fieldValue(envSetting.comSpeed);
    selection[parityList] = fieldValue(envSetting.parity);
    // "02" selects entry 1; a field that counts as 0 gives -1, which is no entry.
    selection[stopBitList] = fieldValue(envSetting.stopBit) - 1;
    selection[comPortList] = fieldValue(envSetting.comPort);
    selection[dataLengthList] = fieldValue(envSetting.dataLength) == 8 ? 0 : 1;
    return selection;
}

void storeCommSelection(const CommSelection& selection, EnvSetting& envSetting) {
    // The field holds the entry's position, not the rate: the fourth speed is stored as "03", so
    // reordering the speed texts would change what stored records mean.
    envSetting.comSpeed = twoDigits(selection[comSpeedList]);
    envSetting.parity = twoDigits(selection[parityList]);
    envSetting.stopBit = twoDigits(selection[stopBitList] + 1);
    envSetting.comPort = twoDigits(selection[comPortList]);
    envSetting.dataLength = selection[dataLengthList] == 0 ? "08" : "07";
}

}  // namespace vdhost
