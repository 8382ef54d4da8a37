// vdhost_dialog_shot OUTDIR: draws each settings dialog and the version box of the host, as they
// show the default settings, and saves them as vdhost_*.png in OUTDIR. Made for the documentation;
// run it with QT_QPA_PLATFORM=offscreen in an empty working directory.
#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "dialogs/frm_comm_set.h"
#include "dialogs/frm_file_set.h"
#include "dialogs/frm_unyo_set.h"
#include "dialogs/frm_version.h"
#include "vdhost/guarded_files.h"
#include "vdhost/settings_state.h"

namespace {

// No box is expected while the dialogs are only drawn; should one come, it is declined.
class DecliningPrompt : public vdhost::Prompt {
  public:
    vdhost::PromptAnswer ask(const vdhost::PromptBox& box) override {
        std::cerr << box.text << '\n';
        return vdhost::PromptAnswer::cancel;
    }
};

bool saveShot(QWidget& dialog, const QDir& outDir, const char* name) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(outDir.filePath(QString::fromLatin1(name)));
    if (!saved) {
        std::cerr << "cannot write " << name << '\n';
    }
    dialog.hide();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: vdhost_dialog_shot OUTDIR\n";
        return 64;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    const std::filesystem::path workDir = std::filesystem::current_path();

    QWidget mainWindow;
    mainWindow.setWindowIcon(app.style()->standardIcon(QStyle::SP_ComputerIcon));
    DecliningPrompt prompt;
    vdhost::GuardedFiles files(
        prompt, [] { std::exit(1); }, workDir);
    vdhost::SettingsState state;
    state.envSetting = vdhost::defaultEnvSetting(workDir.string());

    vdhost::FrmUnyoSet unyoSet(state, files, &mainWindow);
    vdhost::FrmFileSet fileSet(state, files, &mainWindow);
    vdhost::FrmCommSet commSet(state, files, &mainWindow);
    vdhost::FrmVersion version(&mainWindow);
    const bool saved = saveShot(unyoSet, outDir, "vdhost_unyo_set.png") &&
                       saveShot(fileSet, outDir, "vdhost_file_set.png") &&
                       saveShot(commSet, outDir, "vdhost_comm_set.png") &&
                       saveShot(version, outDir, "vdhost_version.png");
    return saved ? 0 : 1;
}
