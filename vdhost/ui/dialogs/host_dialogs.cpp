#include "dialogs/host_dialogs.h"

#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"

namespace vdhost {
namespace {

// Shows the dialog held in loaded modally, loading it first when needed with load, and unloads it
// again when the user closed it with the close box.
template <class Dialog, class Load>
void showLoaded(QPointer<Dialog>& loaded, const Load& load) {
    if (loaded.isNull()) {
        loaded = load();
    }
    loaded->exec();
    // The main window may have unloaded every dialog while this one was up.
    if (!loaded.isNull() && loaded->closedByCloseBox()) {
        delete loaded.data();
    }
}

}  // namespace

HostDialogs::HostDialogs(SettingsState& state, GuardedFiles& files, QWidget* mainWindow)
    : state_(state), files_(files), mainWindow_(mainWindow) {}

HostDialogs::~HostDialogs() {
    delete frmUnyoSet_.data();
    delete frmFileSet_.data();
    delete frmCommSet_.data();
}

void HostDialogs::showUnyoSet() {
    showLoaded(frmUnyoSet_, [this] { return new FrmUnyoSet(state_, files_, mainWindow_); });
}

void HostDialogs::showFileSet() {
    showLoaded(frmFileSet_, [this] { return new FrmFileSet(state_, files_, mainWindow_); });
}

void HostDialogs::showCommSet() {
    showLoaded(frmCommSet_, [this] { return new FrmCommSet(state_, files_, mainWindow_); });
}

void HostDialogs::showVersion() {
    FrmVersion frmVersion(mainWindow_);
    frmVersion.exec();
}

}  // namespace vdhost
