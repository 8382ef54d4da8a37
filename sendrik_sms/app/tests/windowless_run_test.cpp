/*
 * Runs the windowless life cycle against a recording fake and compares the recorded calls with the
 * expected list.
 */
#include "windowless_run.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace sendrik {
namespace {

using testing_support::RecordingEvents;
using testing_support::WindowLifeCycle;

TEST(WindowlessRun, sends_the_windows_events_in_the_windows_order) {
    RecordingEvents events;
    RunWithoutWindow(events);
    EXPECT_EQ(events.Calls, WindowLifeCycle);
}

}  // namespace
}  // namespace sendrik
