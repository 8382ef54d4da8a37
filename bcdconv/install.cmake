# What a user of the library gets from `cmake --install` and the packages: the shared library
# (component bcdconv_runtime, package libbcdconv1); its soname link, the header, a pkg-config file
# and a CMake package (`find_package(bcdconv)` gives the target `bcdconv::bcdconv`) (component
# bcdconv_dev, package libbcdconv-dev); the tool goes with the other tools (package vardomat-tools).
include(CMakePackageConfigHelpers)

set(bcdconv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bcdconv)

install(TARGETS bcdconv EXPORT bcdconv_targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT bcdconv_runtime
                NAMELINK_COMPONENT bcdconv_dev
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT bcdconv_dev)
install(TARGETS bcdconv-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(EXPORT bcdconv_targets NAMESPACE bcdconv:: FILE bcdconv-targets.cmake
        DESTINATION ${bcdconv_cmake_dir} COMPONENT bcdconv_dev)

# Installed under a prefix whose library folder the loader does not search (/usr/local, a folder
# of the user's), the tool finds the library it came with; in a system folder it needs no search
# path, and Debian forbids one there.
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_C_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH tool_to_library ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(bcdconv-tool PROPERTIES INSTALL_RPATH "$ORIGIN/${tool_to_library}")
endif()

configure_package_config_file(bcdconv_config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config.cmake INSTALL_DESTINATION ${bcdconv_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config-version.cmake
        DESTINATION ${bcdconv_cmake_dir} COMPONENT bcdconv_dev)

# The .pc file names the prefix the install really goes to, which
# `cmake --install --prefix` and CPack choose only at install time.
set(bcdconv_pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(bcdconv.pc.in ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc.in @ONLY)
install(CODE "configure_file(${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc.in
                             ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc @ONLY)"
        COMPONENT bcdconv_dev)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT bcdconv_dev)
