# What a Windows build without Qt for Windows (mingw-w64 here) holds: bcdconv.dll, SendrikSMS.exe
# as a console program (no window module) with the core's, the gateway's and its own windowless
# tests, what the sender and the line library take from app_support (text rules, --help and
# --version, boxes on standard error), with their tests, tlkdrv.dll, our line library, with its
# tests over lines in memory, and vdhost.exe as a console program for AUTO runs (no window
# module), which binds tlkdrv.dll by name; with the tests, our own SMS COM server for the sender's
# COM gateway. The simulators stay Linux programs.
set(PROGRAMS_WITHOUT_WINDOW ON)
add_subdirectory(bcdconv/windows)
add_subdirectory(app_support)
add_subdirectory(sendrik_sms/core)
add_subdirectory(sendrik_sms/gateway)
add_subdirectory(tlkdrv)
add_subdirectory(vdhost/core)
add_subdirectory(sendrik_sms/app)
add_subdirectory(vdhost/line)
add_subdirectory(vdhost/ui)
if(BUILD_TESTING)
  add_subdirectory(sms_com_server)
endif()

# The core's tests expect the program's Korean texts in UTF-8, as a Linux run in a UTF-8 (or the C)
# locale writes them; on Windows the program writes them in the system code page instead. The
# test programs therefore ask Windows (10 and later, and wine) for UTF-8 as their code page, the
# way a Linux test runs in a UTF-8 locale; the programs themselves keep the system's.
if(BUILD_TESTING)
  enable_language(RC)
  # 1 and 24: the manifest Windows reads when it starts a program.
  file(WRITE ${CMAKE_BINARY_DIR}/utf8_code_page.rc
       "1 24 \"${CMAKE_CURRENT_LIST_DIR}/utf8_code_page.manifest\"\n")
  foreach(tests sendrik_core_tests sendrik_console_tests sendrik_gateway_windows_tests
                sendrik_windowless_app_tests)
    target_sources(${tests} PRIVATE ${CMAKE_BINARY_DIR}/utf8_code_page.rc)
  endforeach()
endif()

# What `cpack -G ZIP` puts in the ZIP of the programs.
include(${PROJECT_SOURCE_DIR}/packaging/windows_zip.cmake)
