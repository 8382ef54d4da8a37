# The Windows programs as one ZIP, made by `cpack -G ZIP` in a Windows build: SendrikSMS.exe,
# vdhost.exe, bcdconv.dll and tlkdrv.dll side by side at its top (vdhost.exe finds tlkdrv.dll beside
# itself), the libraries' headers for the programs that
# call them, and the users' pages. Every file loads only DLLs of Windows itself (the compiler's
# runtime is linked in), so no other DLL goes beside them.
install(TARGETS SendrikSMS vdhost RUNTIME DESTINATION .)
# The import libraries serve only a mingw-w64 linker; callers bind the DLLs by name.
install(TARGETS bcdconv tlkdrv RUNTIME DESTINATION . ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
# Where the Linux packages put them, so that a caller's includes are the same.
install(FILES ${PROJECT_SOURCE_DIR}/bcdconv/include/bcdconv/bcdconv.h DESTINATION include/bcdconv)
install(FILES ${PROJECT_SOURCE_DIR}/tlkdrv/include/tlkdrv.h DESTINATION include)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
# The pages' pictures of the windows go with them, so that their links hold in the unpacked folder.
foreach(page sendrik_sms.md sms_gateway.md vdhost.md bcdconv.md tlkdrv.md sendrik_sms_window.png
             vdhost_window.png vdhost_comm_set.png vdhost_file_set.png vdhost_unyo_set.png
             vdhost_version.png)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/${page} DESTINATION docs)
endforeach()

set(CPACK_PACKAGE_NAME vardomat-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# win32 for the shipped 32-bit form, win64 for the x86-64 build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
