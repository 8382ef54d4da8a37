/* Loads bcdconv.dll by name as an outside Windows program does, takes
 * ascii_to_bcd by name and bcd_to_ascii by ordinal, runs the worked examples
 * through them, and checks the version record of the loaded DLL and of every
 * further DLL file named on the command line (a version record can be read
 * from a DLL of either word size). Prints one line per failure; exits 0 only
 * when everything holds. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "bcdconv/bcdconv.h"
#include "worked_examples.h"

typedef int32_t(BCDCONV_CALL* pack_fn)(unsigned char*, const char*, int32_t);
typedef int32_t(BCDCONV_CALL* unpack_fn)(char*, const unsigned char*, int32_t, int32_t);

enum { GUARD = 0xEE, BUFFER_SIZE = 64 };

static int failures;

static void fail(const char* what, const char* detail) {
    printf("FAIL %s: %s\n", what, detail);
    ++failures;
}

/* GetProcAddress hands back a generic pointer; going through void (*)(void)
 * is the cast the compiler accepts between unrelated function types. */
typedef void (*any_fn)(void);

static void check_packs(pack_fn pack) {
    for (size_t i = 0; i < BCD_EXAMPLE_COUNT(bcd_pack_examples); ++i) {
        const bcd_pack_example* example = &bcd_pack_examples[i];
        unsigned char out[BUFFER_SIZE];
        memset(out, GUARD, sizeof out);
        if (pack(out, example->source, example->count) != 0 ||
            memcmp(out, example->packed, example->packed_size) != 0 ||
            out[example->packed_size] != GUARD) {
            fail("ascii_to_bcd", example->name);
        }
    }
}

static void check_unpacks(unpack_fn unpack) {
    for (size_t i = 0; i < BCD_EXAMPLE_COUNT(bcd_unpack_examples); ++i) {
        const bcd_unpack_example* example = &bcd_unpack_examples[i];
        char out[BUFFER_SIZE];
        memset(out, GUARD, sizeof out);
        if (unpack(out, (const unsigned char*)example->source, example->odd_flag, example->count) !=
                0 ||
            memcmp(out, example->unpacked, example->unpacked_size) != 0 ||
            (unsigned char)out[example->unpacked_size] != GUARD) {
            fail("bcd_to_ascii", example->name);
        }
    }
}

static void check_exports(HMODULE dll) {
    FARPROC pack = GetProcAddress(dll, "ascii_to_bcd");
    FARPROC unpack = GetProcAddress(dll, MAKEINTRESOURCEA(2));
    if (pack == NULL || pack != GetProcAddress(dll, MAKEINTRESOURCEA(1))) {
        fail("export", "ascii_to_bcd is not ordinal 1");
        return;
    }
    if (unpack == NULL || unpack != GetProcAddress(dll, "bcd_to_ascii")) {
        fail("export", "bcd_to_ascii is not ordinal 2");
        return;
    }
    check_packs((pack_fn)(any_fn)pack);
    check_unpacks((unpack_fn)(any_fn)unpack);
}

static const wchar_t* const expected_texts[][2] = {
    {L"FileVersion", L"1, 0, 0, 1"},
    {L"ProductVersion", L"1, 0, 0, 1"},
    {L"FileDescription", L"bcdconv DLL"},
    {L"InternalName", L"bcdconv"},
    {L"OriginalFilename", L"bcdconv.DLL"},
    /* "bcdconv 동적 연결 라이브러리", spelled out so the compiler's source
     * character set does not matter */
    {L"ProductName", L"bcdconv \uB3D9\uC801 \uC5F0\uACB0 \uB77C\uC774\uBE0C\uB7EC\uB9AC"},
};

static void check_version_texts(const void* record, const char* path) {
    for (size_t i = 0; i < sizeof expected_texts / sizeof expected_texts[0]; ++i) {
        wchar_t key[64];
        swprintf(key, 64, L"\\StringFileInfo\\041204b0\\%ls", expected_texts[i][0]);
        void* text = NULL;
        UINT length = 0;
        if (!VerQueryValueW(record, key, &text, &length) ||
            wcscmp(text, expected_texts[i][1]) != 0) {
            printf("FAIL version text %ls: %s\n", expected_texts[i][0], path);
            ++failures;
        }
    }
}

static void check_version(const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    void* record = size ? malloc(size) : NULL;
    if (record == NULL || !GetFileVersionInfoA(path, 0, size, record)) {
        fail("no version record", path);
        free(record);
        return;
    }
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (!VerQueryValueW(record, L"\\", (void**)&fixed, &length) ||
        fixed->dwFileVersionMS != 0x00010000 || fixed->dwFileVersionLS != 0x00000001 ||
        fixed->dwProductVersionMS != 0x00010000 || fixed->dwProductVersionLS != 0x00000001) {
        fail("version 1.0.0.1", path);
    }
    check_version_texts(record, path);
    free(record);
}

int main(int argc, char** argv) {
    HMODULE dll = LoadLibraryA("bcdconv.dll");
    if (dll == NULL) {
        printf("FAIL LoadLibrary(bcdconv.dll): error %lu\n", GetLastError());
        return 1;
    }
    check_exports(dll);
    char loaded_path[MAX_PATH];
    if (GetModuleFileNameA(dll, loaded_path, sizeof loaded_path) == 0) {
        fail("GetModuleFileName", "bcdconv.dll");
    } else {
        check_version(loaded_path);
    }
    FreeLibrary(dll);
    for (int i = 1; i < argc; ++i) {
        check_version(argv[i]);
    }
    printf("%s: %d failure(s)\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
