// Opens each settings dialog and the version box of the real program from its menu and saves it
// as a PNG, for the documentation: vdhost_dialog_shot OUTDIR writes vdhost_unyo_set.png,
// vdhost_file_set.png, vdhost_comm_set.png and vdhost_version.png (run in a folder of its own; the
// program creates its settings files there).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <array>
#include <iostream>

#include "frm_vardomat.h"
#include "qt_window_session.h"
#include "vdhost_program.h"

namespace {

struct Shot {
    const char* menu;
    const char* file;
};
constexpr std::array<Shot, 4> shots = {
    Shot{"mnuUnyoSet", "vdhost_unyo_set.png"}, Shot{"mnuFileSet", "vdhost_file_set.png"},
    Shot{"mnuCommSet", "vdhost_comm_set.png"}, Shot{"mnuVersion", "vdhost_version.png"}};

// Saves the modal dialog once it is up and leaves it as Esc would.
void saveWhenModal(const QString& path, int& saved) {
    QTimer::singleShot(0, [path, &saved] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            saveWhenModal(path, saved);
            return;
        }
        QApplication::processEvents();
        saved += dialog->grab().save(path, "PNG") ? 1 : 0;
        dialog->reject();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vdhost_dialog_shot OUTDIR\n";
        return 2;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    int saved = 0;
    int programArgc = 1;
    const auto prepareWindow = [&](vdhost::FrmVardomat& window) {
        QTimer::singleShot(0, [&] {
            for (const Shot& shot : shots) {
                saveWhenModal(outDir.filePath(QString::fromLatin1(shot.file)), saved);
                window.findChild<QAction*>(QString::fromLatin1(shot.menu))->trigger();
            }
            window.closeAll();
        });
    };
    vdhost::runVdhost(programArgc, argv, [&](char** programArgv, std::string&) {
        return std::make_unique<vdhost::QtWindowSession>(programArgv, prepareWindow);
    });
    if (saved != static_cast<int>(shots.size())) {
        std::cerr << "vdhost_dialog_shot: could not write every picture to " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
