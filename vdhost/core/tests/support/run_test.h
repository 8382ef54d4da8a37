#pragma once

#include <filesystem>
#include <string>

#include "support/host_files_test.h"
#include "support/recording_display.h"
#include "support/scripted_line.h"
#include "vdhost/env_file.h"
#include "vdhost/run_state.h"
#include "vdhost/settings_state.h"

namespace vdhost::testing {

// A working directory with application, receive, transmit and staging folders, HOSTPC.INI naming
// them, a catch-all HT ID table, the scripted line and the recording window.
class RunTest : public HostFilesTest {
  protected:
    RunTest() {
        for (const char* folder : {"app", "recv", "send", "TEMP"}) {
            std::filesystem::create_directory(dir / folder);
        }
        settings.host = defaultHostSettings(dir.path().string());
        settings.host.applicationDir = path("app");
        settings.host.receiveDir = path("recv");
        settings.host.transmitDir = path("send");
        writeSettings();
        settings.htIdTable[0] = {"&&&&&&", "", "", "   "};
        settings.htIdCount = 1;
        run.tempDir = path("TEMP");
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // HOSTPC.INI as the settings say; the run reads it afresh at its start.
    void writeSettings() { ASSERT_TRUE(writeEnvFile(settings, files)); }

    SettingsState settings;
    RunState run;
    ScriptedLine line;
    RecordingDisplay display;
};

}  // namespace vdhost::testing
