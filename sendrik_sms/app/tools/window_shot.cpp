// sendrik_window_shot OUT.png [SendrikSMS arguments...]: a real SendrikSMS run
// that saves a picture of its window, as it stands when the run has ended,
// to OUT.png. Made for the documentation; run it with QT_QPA_PLATFORM=offscreen
// to draw without a display.
#include <QPixmap>
#include <iostream>

#include "main_form.h"
#include "sendrik_application.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: sendrik_window_shot OUT.png [SERVER PORT [LISTFILE]]\n";
        return 64;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    // The shot's path takes the place of the program name it shifts away.
    argv[1] = argv[0];
    return sendrik::RunSendrikSms(argc - 1, argv + 1, [&output](sendrik::TMainForm& form) {
        QObject::connect(&form, &sendrik::TMainForm::RunFinished, &form, [&form, &output] {
            if (!form.grab().save(output)) std::cerr << "cannot write the window shot\n";
        });
    });
}
