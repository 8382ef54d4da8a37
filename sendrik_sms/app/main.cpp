// SendrikSMS: sends every message of a list file through the SMS server in
// one unattended run, showing its progress in a small window.
#include "sendrik_application.h"
#include "window_module.h"

int main(int argc, char** argv) {
    return sendrik::RunSendrikSms(argc, argv, sendrik::OpenInstalledWindowModule);
}
