#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "support/host_files_test.h"
#include "vdhost/env_file.h"
#include "vdhost/settings_state.h"

namespace vdhost::testing {

// What the window's close box does: the window system asks the dialog to close.
inline void clickCloseBox(QWidget& dialog) {
    dialog.close();
}

// A main window over a working directory whose HOSTPC.INI holds the defaults, with storage
// directories that exist.
class DialogTest : public HostFilesTest {
  protected:
    DialogTest() {
        for (const char* name : {"app", "recv", "send"}) {
            std::filesystem::create_directory(dir / name);
        }
        state.envSetting = defaultEnvSetting(dir.path().string());
        state.envSetting.dir = {path("app"), path("recv"), path("send")};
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

    SettingsState state;
    std::string storedSettings;
    QWidget mainWindow;
};

}  // namespace vdhost::testing
