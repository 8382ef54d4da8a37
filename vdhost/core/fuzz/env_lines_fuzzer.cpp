// Feeds arbitrary bytes as HOSTPC.INI through the line reader, the column cutter and the repairs,
// and checks that the record written back keeps its fixed widths and valid values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vdhost/env_file.h"
#include "vdhost/guarded_files.h"
#include "vdhost/setting_number.h"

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
    const bool appendFlag = vdhost::applyEnvFileLines(*lines, envSetting);
    vdhost::repairEnvValues(envSetting);
    if (appendFlag != (envSetting.appendMode == "APPEND")) {
        std::abort();
    }
    const auto written = vdhost::envFileLines(envSetting);
    if (written.size() != 7 || written[0].size() != 33 || written[4].size() != 3) {
        std::abort();
    }
    if (!vdhost::settingNumber(envSetting.boxNum) ||
        vdhost::fileKindIndex(envSetting.fileKind) < 0) {
        std::abort();
    }
    return 0;
}
