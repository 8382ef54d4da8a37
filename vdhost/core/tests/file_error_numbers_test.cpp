#include "vdhost/file_error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct ErrnoCase {
    const char* name;
    int osError;
    int number;
};

class FileErrorNumbersTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorNumbersTest, maps_the_system_error) {
    EXPECT_EQ(fileErrorNumber({GetParam().osError, std::system_category()}), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    ErrnoValues, FileErrorNumbersTest,
    ::testing::Values(ErrnoCase{"ENOENT", ENOENT, 53}, ErrnoCase{"ENOTDIR", ENOTDIR, 76},
                      ErrnoCase{"EEXIST", EEXIST, 58}, ErrnoCase{"EISDIR", EISDIR, 75},
                      ErrnoCase{"ELOOP", ELOOP, 75}, ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, 52},
                      ErrnoCase{"EINVAL", EINVAL, 52}, ErrnoCase{"EACCES", EACCES, 70},
                      ErrnoCase{"EPERM", EPERM, 70}, ErrnoCase{"EROFS", EROFS, 70},
                      ErrnoCase{"ENOSPC", ENOSPC, 61}, ErrnoCase{"EDQUOT", EDQUOT, 61},
                      ErrnoCase{"EMFILE", EMFILE, 67}, ErrnoCase{"ENFILE", ENFILE, 67},
                      ErrnoCase{"EIO", EIO, 57}, ErrnoCase{"ENXIO", ENXIO, 68},
                      ErrnoCase{"ENODEV", ENODEV, 68}, ErrnoCase{"ENOMEDIUM", ENOMEDIUM, 71},
                      ErrnoCase{"EPIPE", EPIPE, 51}, ErrnoCase{"EBUSY", EBUSY, 51}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
