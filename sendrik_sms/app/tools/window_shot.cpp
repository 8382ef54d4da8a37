// sendrik_window_shot OUT.png [SendrikSMS arguments...]: a real SendrikSMS run
// that saves a picture of its window, as it stands when the run has ended,
// to OUT.png. Made for the documentation; run it with QT_QPA_PLATFORM=offscreen
// to draw without a display.
#include <QPixmap>
#include <iostream>
#include <memory>

#include "app_support/display_named.h"
#include "main_form.h"
#include "qt_window_session.h"
#include "sendrik_application.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: sendrik_window_shot OUT.png [SERVER PORT [LISTFILE]]\n";
        return 64;
    }
    if (app_support::noDisplayNamed()) {
        std::cerr << "sendrik_window_shot: no display named; set QT_QPA_PLATFORM=offscreen\n";
        return 64;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    // The shot's path takes the place of the program name it shifts away.
    argv[1] = argv[0];
    const auto saveShot = [&output](sendrik::TMainForm& form) {
        QObject::connect(&form, &sendrik::TMainForm::RunFinished, &form, [&form, &output] {
            if (!form.grab().save(output)) std::cerr << "cannot write the window shot\n";
        });
    };
    return sendrik::RunSendrikSms(argc - 1, argv + 1, [&saveShot](char** qtArgv, std::string&) {
        return std::make_unique<sendrik::QtWindowSession>(qtArgv, saveShot);
    });
}
