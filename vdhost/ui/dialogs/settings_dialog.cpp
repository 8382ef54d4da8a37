/*
 * Runs one showing: offering drops the earlier choice before the dialog opens, so leaving without
 * OK answers none, not a stale choice.
 */
#include "dialogs/settings_dialog.h"

namespace vdhost {

std::optional<HostSettings> SettingsDialog::ask(const HostSettings& current) {
    offer(current);
    exec();
    return chosen_;
}

void SettingsDialog::offer(const HostSettings& current) {
    offered_ = current;
    chosen_.reset();
}

void SettingsDialog::choose(const HostSettings& settings) {
    chosen_ = settings;
    accept();
}

}  // namespace vdhost
