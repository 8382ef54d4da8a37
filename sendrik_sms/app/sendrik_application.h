#pragma once

#include <functional>

namespace sendrik {

class TMainForm;

// One start of SendrikSMS: --help and --version, or the whole unattended run
// with its window, returning the exit code. `prepareWindow`, when given, sees
// the window right after its creation (the window-shot tool uses it).
int RunSendrikSms(int argc, char** argv, const std::function<void(TMainForm&)>& prepareWindow = {});

}  // namespace sendrik
