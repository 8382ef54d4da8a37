// Feeds arbitrary bytes as HOSTPC.INI through the line reader, the column cutter and the repairs,
// and checks that the record written back keeps its fixed widths and valid values, that the
// settings taken from it write back the same record, and that written afresh they read back the
// same settings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vdhost/env_file.h"
#include "vdhost/guarded_files.h"

namespace {

// Reading from memory never fails, so no box may ever be asked for.
class NoPrompt : public vdhost::Prompt {
  public:
    vdhost::PromptAnswer ask(const vdhost::PromptBox&) override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NoPrompt prompt;
    vdhost::GuardedFiles files(
        prompt, [] { std::abort(); }, "/nonexistent");
    vdhost::TextFile file =
        vdhost::TextFile::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    const auto lines = vdhost::readEnvFileLines(file, files);
    if (!lines) {
        return 0;
    }
    vdhost::EnvSetting envSetting;
    vdhost::applyEnvFileLines(*lines, envSetting);
    vdhost::repairEnvValues(envSetting);
    envSetting.iniName = "HOSTPC.INI";
    const auto written = vdhost::envFileLines(envSetting);
    if (written.size() != 7 || written[0].size() != 33 || written[4].size() != 3) {
        std::abort();
    }
    const vdhost::HostSettings settings = vdhost::hostSettingsOf(envSetting);
    if (vdhost::envSettingFor(settings, envSetting) != envSetting) {
        std::abort();
    }
    const vdhost::EnvSetting fresh = vdhost::envSettingFor(settings, vdhost::EnvSetting{});
    if (vdhost::hostSettingsOf(fresh) != settings || vdhost::envFileLines(fresh)[0].size() != 33) {
        std::abort();
    }
    return 0;
}
