#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app_support/shared_library.h"
#include "vdhost/message_control.h"
#include "vdhost/tlkdrv_library.h"

namespace vdhost::testing {

// The C test library bound as the line; its own routines (reset, log, notices) are reached
// through a second handle on the same loaded file.
class FakeLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        line = TlkdrvLibrary::load(FAKE_TLKDRV, error);
        ASSERT_TRUE(line) << error;
        ASSERT_TRUE(controls.open(FAKE_TLKDRV, error)) << error;
        reset(0);
    }

    void reset(std::int16_t result) {
        reinterpret_cast<void (*)(std::int16_t)>(controls.symbol("fake_reset"))(result);
    }
    std::string lineLog() const {
        return reinterpret_cast<const char* (*)()>(controls.symbol("fake_log"))();
    }
    // One notice of the library, handled as the run lets it through.
    void notify(std::int32_t value) {
        reinterpret_cast<void (*)(std::int32_t)>(controls.symbol("fake_notify"))(value);
        dispatchPendingNotices();
    }

    std::unique_ptr<TlkdrvLibrary> line;
    app_support::SharedLibrary controls;
};

}  // namespace vdhost::testing
