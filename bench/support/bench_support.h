#pragma once

#include <string>

namespace bench_support {

// The one-minute load average with two decimals, so a figure shows how busy the machine was.
std::string loadAverage();

// The command line of the stop benchmarks: --seconds N (how long each polling run lasts) and
// --stops N (how many stops each case makes), both optional.
struct StopOptions {
    int seconds = 60;
    int stops;
};

StopOptions stopOptions(int argc, char** argv, int defaultStops);

}  // namespace bench_support
