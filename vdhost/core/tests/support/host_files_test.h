#pragma once

#include <gtest/gtest.h>

#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"
#include "vdhost/guarded_files.h"

namespace vdhost::testing {

// A working directory of its own, reached the way the host reaches its files, with every box
// answered from the test's script.
class HostFilesTest : public ::testing::Test {
  protected:
    test_support::TempDir dir;
    ScriptedPrompt prompt;
    GuardedFiles files{prompt, throwingEndStep(), dir.path()};
};

}  // namespace vdhost::testing
