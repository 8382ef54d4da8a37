#include "app_support/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// True when the descriptor is open on /dev/null.
bool OnDevNull(int fd) {
    struct stat opened {
    }, null{};
    return fstat(fd, &opened) == 0 && stat("/dev/null", &null) == 0 &&
           opened.st_rdev == null.st_rdev && S_ISCHR(opened.st_mode);
}

// In a child, so that the test's own descriptors stay as they are.
TEST(OpenClosedStandardDescriptors, fills_each_closed_one_with_dev_null_and_leaves_the_rest) {
    EXPECT_EXIT(
        {
            const int kept = dup(1);
            close(0);
            close(2);
            app_support::openClosedStandardDescriptors();
            const int next = open("/dev/null", O_RDONLY);
            const bool ok =
                OnDevNull(0) && OnDevNull(2) && fcntl(1, F_GETFD) != -1 && next > 2 && kept > 2;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
