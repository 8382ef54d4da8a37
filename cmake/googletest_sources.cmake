# Debian's GoogleTest libraries are built for the build machine only; a cross build compiles
# GoogleTest itself from the sources the googletest package installs, which name their targets as
# find_package(GTest) does (GTest::gtest_main).
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, for cross builds")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${GOOGLETEST_SOURCE_DIR}: run scripts/setup.sh --tests")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# SYSTEM: its headers never trip our warnings in the tests.
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own code is not ours to keep free of warnings.
foreach(library gtest gtest_main gmock gmock_main)
  target_compile_options(${library} PRIVATE -w)
endforeach()
