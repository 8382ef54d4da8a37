#include "windowless_run.h"

namespace sendrik {
namespace {

class NoWindow : public ProgressDisplay {
  public:
    void SetTotalCaption(std::string_view) override {}
    void SetTotalSendCaption(std::string_view) override {}
    void SetSuccSendCaption(std::string_view) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetTotalPosition(std::int32_t) override {}
    void SetSuccessPosition(std::int32_t) override {}
};

}  // namespace

void RunWithoutWindow(IFormEvents& events) {
    NoWindow display;
    events.FormCreate();
    events.FormShow(display);
    events.FormPaint(display);
    events.FormClose();
    events.FormDestroy();
}

}  // namespace sendrik
