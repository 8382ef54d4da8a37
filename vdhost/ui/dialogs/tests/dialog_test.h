#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "dialogs/settings_dialog.h"
#include "support/host_files_test.h"
#include "vdhost/env_file.h"
#include "vdhost/settings_state.h"

namespace vdhost::testing {

// What the window's close box does: the window system asks the dialog to close.
inline void clickCloseBox(QWidget& dialog) {
    dialog.close();
}

// A main window over a working directory whose HOSTPC.INI holds the defaults, with storage
// directories that exist. A dialog touches no file: storedSettings stays what the file holds.
class DialogTest : public HostFilesTest {
  protected:
    DialogTest() {
        for (const char* name : {"app", "recv", "send"}) {
            std::filesystem::create_directory(dir / name);
        }
        state.host = defaultHostSettings(dir.path().string());
        state.host.applicationDir = path("app");
        state.host.receiveDir = path("recv");
        state.host.transmitDir = path("send");
        EXPECT_TRUE(writeEnvFile(state, files));
        storedSettings = settingsFile();
        mainWindow.setGeometry(100, 100, 586, 353);
    }

    std::string path(const char* name) const { return (dir / name).string(); }
    std::string settingsFile() const { return dir.read("hostpc.ini"); }

    // Shows the dialog and waits until it is exposed and has the keyboard.
    static void showAndActivate(QWidget& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Shows the dialog with the settings of state, as the program asks it.
    void showOffering(SettingsDialog& dialog) {
        dialog.offer(state.host);
        showAndActivate(dialog);
    }

    SettingsState state;
    std::string storedSettings;
    QWidget mainWindow;
};

}  // namespace vdhost::testing
