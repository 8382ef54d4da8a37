/*
 * Supplies the load figure for reports and reads the stop benchmarks' options from pairs of a name
 * and a value.
 */
#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench_support {

std::string loadAverage() {
    double averages[1] = {0};
    getloadavg(averages, 1);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", averages[0]);
    return text;
}

StopOptions stopOptions(int argc, char** argv, int defaultStops) {
    StopOptions options{.stops = defaultStops};
    // The bound leaves out a last name that has no value. An unknown name is skipped together with
    // its value, and a repeated option takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) options.seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--stops") == 0) options.stops = std::atoi(argv[i + 1]);
    }
    return options;
}

}  // namespace bench_support
