/*
 * Creates the QApplication between the display steps that must run before and after it.
 */
#include "app_support/window_application.h"

#include <iostream>

#include "app_support/headless.h"

namespace app_support {

WindowApplication::WindowApplication(char** argv, const char* name, const char* version) {
    prepareDisplayPlatform();
    // Built here, not in an initializer list, because Qt reads QT_QPA_PLATFORM during this
    // construction.
    application_.emplace(argc_, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    QApplication::setApplicationVersion(QString::fromUtf8(version));
    reportUnreachableDisplay(std::cerr, name);
}

}  // namespace app_support
