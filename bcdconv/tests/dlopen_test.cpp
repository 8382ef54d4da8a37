// Loads the library by its soname, as an outside program does, and runs the
// worked examples through the looked-up entry points. This program does not
// link the library, so a missing or renamed export fails here.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "guarded_calls.h"
#include "worked_examples.h"

namespace {

using namespace bcdconv_test;

class BcdconvLoadedByName : public testing::Test {
  protected:
    void SetUp() override {
        handle_ = dlopen(BCDCONV_SONAME, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        pack_ = reinterpret_cast<PackFn>(dlsym(handle_, "ascii_to_bcd"));
        unpack_ = reinterpret_cast<UnpackFn>(dlsym(handle_, "bcd_to_ascii"));
        ASSERT_NE(pack_, nullptr) << "ascii_to_bcd not found";
        ASSERT_NE(unpack_, nullptr) << "bcd_to_ascii not found";
    }

    void TearDown() override {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }

    void* handle_ = nullptr;
    PackFn pack_ = nullptr;
    UnpackFn unpack_ = nullptr;
};

TEST_F(BcdconvLoadedByName, packs_the_worked_examples) {
    for (const bcd_pack_example& example : bcd_pack_examples) {
        SCOPED_TRACE(example.name);
        expect_packs(pack_, example);
    }
}

TEST_F(BcdconvLoadedByName, unpacks_the_worked_examples) {
    for (const bcd_unpack_example& example : bcd_unpack_examples) {
        SCOPED_TRACE(example.name);
        expect_unpacks(unpack_, example);
    }
}

}  // namespace
