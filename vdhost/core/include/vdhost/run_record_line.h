#pragma once

#include "vdhost/host_line.h"
#include "vdhost/run_recorder.h"
#include "vdhost/settings_state.h"

namespace vdhost {

// The line library as the run calls it, telling the run record what passes: the opening (with the
// settings in force), each connection record, the files of each transfer, the release of the line.
// Every call goes on to the library unchanged and answers what it answered.
class RunRecordLine : public HostLine {
  public:
    RunRecordLine(HostLine& line, const SettingsState& settings, RunRecorder& recorder);

    std::int16_t hst_open(std::int16_t port, const LineParam& param) override;
    std::int16_t hst_idtblclr() override;
    std::int16_t hst_idtbladd(const std::string& htId) override;
    std::int16_t hst_polling(std::int32_t& value, std::int16_t boxCount) override;
    std::int16_t hst_getcinffirst(ConnInfo& info) override;
    std::int16_t hst_getcinfnext(ConnInfo& info) override;
    std::int16_t hst_filerecv(const std::string& directory, ConnInfo& info) override;
    std::int16_t hst_filesend(const std::string& pattern, ConnInfo& info) override;
    std::int16_t hst_geterrinf() override;
    std::string hst_getcomfname() override;
    std::int16_t hst_stopreq() override;
    std::int16_t hst_disconnect(std::int16_t mode, const ConnInfo& info) override;
    std::int16_t hst_close() override;

  private:
    std::int16_t recordConnection(std::int16_t result, const ConnInfo& info);

    HostLine& line_;
    const SettingsState& settings_;
    RunRecorder& recorder_;
};

}  // namespace vdhost
