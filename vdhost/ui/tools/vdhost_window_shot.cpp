// Draws the main window of the real program in the middle of a run and saves it as a PNG, for
// the documentation: vdhost_window_shot OUTPUT.png (run in a folder of its own; it creates the
// settings files there).
#include <QApplication>
#include <QTimer>
#include <iostream>

#include "frm_vardomat.h"
#include "qt_window_session.h"
#include "vdhost_program.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vdhost_window_shot OUTPUT.png\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    int programArgc = 1;
    const auto prepareWindow = [&](vdhost::FrmVardomat& window) {
        window.setRunMenusEnabled(false);
        window.showRunControls(true);
        window.showJobFrames();
        window.showStatus(vdhost::statusTransmitting, vdhost::jobReceiveFile, "HT0003");
        window.showTerminalLabel(0, "HT0001", vdhost::labelDone);
        window.showTerminalLabel(1, "&&&&&&", vdhost::labelErrorEnd);
        window.showTerminalLabel(2, "HT0003", vdhost::labelWaiting);
        window.showErrorInfo("&&&&&&", 0x0100);
        window.showPercent(45);
        window.showFileName("DATA0001.DAT");
        QTimer::singleShot(0, [&] {
            saved = window.grab().save(output, "PNG");
            window.closeAll();
        });
    };
    vdhost::runVdhost(programArgc, argv, [&](char** programArgv, std::string&) {
        return std::make_unique<vdhost::QtWindowSession>(programArgv, prepareWindow);
    });
    if (!saved) {
        std::cerr << "vdhost_window_shot: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
