// One poll through tlkdrv.dll on COM1, whose other end plays one HT: the library bound by name as
// a host binds it, the port opened, a poll that finds the HT, the release and the close. Run under
// wine with COM1 mapped to a pseudo-terminal whose other side is the HT emulator; prints its
// verdict and ends with 0 only when every step went as expected.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tlkdrv.h"

namespace {

struct Routines {
    decltype(&hst_sethwnd) sethwnd;
    decltype(&hst_open) open;
    decltype(&hst_idtbladd) idtbladd;
    decltype(&hst_polling) polling;
    decltype(&hst_getcinffirst) getcinffirst;
    decltype(&hst_disconnect) disconnect;
    decltype(&hst_geterrinf) geterrinf;
    decltype(&hst_close) close;
};

template <typename Routine>
bool bind(HMODULE library, const char* name, Routine& routine) {
    routine = reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return routine != nullptr;
}

int fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string expectedId = argc > 1 ? argv[1] : "HT0001";
    HMODULE library = LoadLibraryA("tlkdrv.dll");
    Routines hst{};
    if (library == nullptr || !bind(library, "hst_sethwnd", hst.sethwnd) ||
        !bind(library, "hst_open", hst.open) || !bind(library, "hst_idtbladd", hst.idtbladd) ||
        !bind(library, "hst_polling", hst.polling) ||
        !bind(library, "hst_getcinffirst", hst.getcinffirst) ||
        !bind(library, "hst_disconnect", hst.disconnect) ||
        !bind(library, "hst_geterrinf", hst.geterrinf) || !bind(library, "hst_close", hst.close)) {
        return fail("tlkdrv.dll or one of its routines not found");
    }
    hst.sethwnd(0, HST_PROGRESS_MESSAGE);
    char anyId[] = HST_ANY_HT_ID;
    hst.idtbladd(anyId);
    HstLineParam param{4, 0, 0, 1, 30, 500, 2, 0, 0};
    if (hst.open(0, &param) != HST_OK) {
        return fail("hst_open(0) on COM1");
    }
    int32_t value = 0;
    int16_t found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (found == 0 && std::chrono::steady_clock::now() < end) {
        found = hst.polling(&value, 1);
    }
    HstConnInfo info{};
    const int16_t read = found > 0 ? hst.getcinffirst(&info) : found;
    const std::string id(info.htId, HST_ID_LENGTH);
    HstConnInfo empty{};
    const int16_t released = hst.disconnect(1, &empty);
    const int16_t errorWord = hst.geterrinf();
    hst.close();
    if (found != 1 || read != HST_LAST_RECORD) {
        return fail("polling found " + std::to_string(found) + ", first record " +
                    std::to_string(read));
    }
    if (id != expectedId) {
        return fail("the HT's ID is \"" + id + "\"");
    }
    if (released != HST_OK) {
        return fail("the release was not confirmed, error word " + std::to_string(errorWord));
    }
    std::printf("passed: %s polled on COM1, released\n", id.c_str());
    return 0;
}
