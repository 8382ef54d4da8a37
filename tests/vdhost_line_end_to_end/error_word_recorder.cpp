// Stands in front of the real line library so that a test can see the error word the host read
// after each job (the red label's cause), which a run without a screen shows nowhere else. Only
// hst_geterrinf lives here; the host finds every other routine in the real library, which this
// one depends on, and the real hst_geterrinf is the next one after this in that order.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "tlkdrv.h"

HST_EXPORT int16_t HST_CALL hst_geterrinf(void) {
    using Routine = int16_t (*)();
    static const auto real = reinterpret_cast<Routine>(dlsym(RTLD_NEXT, "hst_geterrinf"));
    const int16_t word = real != nullptr ? real() : int16_t{-1};
    if (const char* name = std::getenv("VDHOST_E2E_ERROR_WORDS"); name != nullptr) {
        if (std::FILE* file = std::fopen(name, "a"); file != nullptr) {
            std::fprintf(file, "%d\n", word);
            std::fclose(file);
        }
    }
    return word;
}
