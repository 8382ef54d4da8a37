#pragma once

#include <QApplication>
#include <optional>

namespace app_support {

// The application object of a program with windows, made the same way for each: the display
// platform chosen first (see prepareDisplayPlatform), Qt shown only the program's name so that no
// argument of the program is taken as a Qt option such as -platform, the name and version set,
// and a display that could not be reached said once on standard error.
class WindowApplication {
  public:
    WindowApplication(char** argv, const char* name, const char* version);

  private:
    // QApplication keeps a reference to its argument count for its whole life.
    int argc_ = 1;
    std::optional<QApplication> application_;
};

}  // namespace app_support
