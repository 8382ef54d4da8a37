#include "dialogs/host_dialogs.h"

#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"

namespace vdhost {
namespace {

// Shows the dialog held in loaded modally with current, loading it first when needed with load,
// and unloads it again when the user closed it with the close box.
template <class Dialog, class Load>
std::optional<HostSettings> askLoaded(QPointer<Dialog>& loaded, const Load& load,
                                      const HostSettings& current) {
    if (loaded.isNull()) {
        loaded = load();
    }
    const std::optional<HostSettings> chosen = loaded->ask(current);
    // The main window may have unloaded every dialog while this one was up.
    if (!loaded.isNull() && loaded->closedByCloseBox()) {
        delete loaded.data();
    }
    return chosen;
}

}  // namespace

HostDialogs::HostDialogs(GuardedFiles& files, QWidget* mainWindow)
    : files_(files), mainWindow_(mainWindow) {}

HostDialogs::~HostDialogs() {
    delete frmUnyoSet_.data();
    delete frmFileSet_.data();
    delete frmCommSet_.data();
}

std::optional<HostSettings> HostDialogs::askUnyoSet(const HostSettings& current) {
    return askLoaded(
        frmUnyoSet_, [this] { return new FrmUnyoSet(mainWindow_); }, current);
}

std::optional<HostSettings> HostDialogs::askFileSet(const HostSettings& current) {
    return askLoaded(
        frmFileSet_, [this] { return new FrmFileSet(files_, mainWindow_); }, current);
}

std::optional<HostSettings> HostDialogs::askCommSet(const HostSettings& current) {
    return askLoaded(
        frmCommSet_, [this] { return new FrmCommSet(mainWindow_); }, current);
}

void HostDialogs::showVersion() {
    FrmVersion frmVersion(mainWindow_);
    frmVersion.exec();
}

}  // namespace vdhost
