# What a Windows build without Qt for Windows (mingw-w64 here) holds: bcdconv.dll, and the sender's
# core and gateway libraries with the core's tests. The sender's program waits for the gateway's
# Windows transport; the simulators and the terminal host stay Linux programs for now.
add_subdirectory(bcdconv/windows)
add_subdirectory(sendrik_sms/core)
add_subdirectory(sendrik_sms/gateway)
