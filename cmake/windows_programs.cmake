# What a Windows build without Qt for Windows (mingw-w64 here) holds: bcdconv.dll, SendrikSMS.exe
# as a console program (no window module) with the core's and the gateway's tests, the text rules
# the sender and the line library take from app_support, with their tests, tlkdrv.dll, our line
# library, with its tests over lines in memory, and vdhost.exe as a console program for AUTO runs
# (no window module), which binds tlkdrv.dll by name. The simulators stay Linux programs.
set(PROGRAMS_WITHOUT_WINDOW ON)
add_subdirectory(bcdconv/windows)
add_subdirectory(app_support)
add_subdirectory(sendrik_sms/core)
add_subdirectory(sendrik_sms/gateway)
add_subdirectory(tlkdrv)
add_subdirectory(sendrik_sms/app)
add_subdirectory(vdhost/core)
add_subdirectory(vdhost/line)
add_subdirectory(vdhost/ui)

# The core's tests expect the program's Korean texts in UTF-8, as a Linux run in a UTF-8 (or the C)
# locale writes them; on Windows the program writes them in the system code page instead. The
# test programs therefore ask Windows (10 and later, and wine) for UTF-8 as their code page, the
# way a Linux test runs in a UTF-8 locale; the programs themselves keep the system's.
if(BUILD_TESTING)
  enable_language(RC)
  # 1 and 24: the manifest Windows reads when it starts a program.
  file(WRITE ${CMAKE_BINARY_DIR}/utf8_code_page.rc
       "1 24 \"${CMAKE_CURRENT_LIST_DIR}/utf8_code_page.manifest\"\n")
  foreach(tests sendrik_core_tests sendrik_run_tests sendrik_console_tests sendrik_gateway_windows_tests)
    target_sources(${tests} PRIVATE ${CMAKE_BINARY_DIR}/utf8_code_page.rc)
  endforeach()
endif()
