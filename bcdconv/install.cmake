# What a user of the library gets from `cmake --install` and the package: the
# shared library with its soname link, the header, a pkg-config file and a
# CMake package (`find_package(bcdconv)` gives the target `bcdconv::bcdconv`).
include(CMakePackageConfigHelpers)

set(bcdconv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bcdconv)

install(TARGETS bcdconv EXPORT bcdconv_targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS bcdconv-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT bcdconv_targets NAMESPACE bcdconv:: FILE bcdconv-targets.cmake
        DESTINATION ${bcdconv_cmake_dir})

configure_package_config_file(bcdconv_config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config.cmake INSTALL_DESTINATION ${bcdconv_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bcdconv-config-version.cmake
        DESTINATION ${bcdconv_cmake_dir})

# The .pc file names the prefix the install really goes to, which
# `cmake --install --prefix` and CPack choose only at install time.
set(bcdconv_pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(bcdconv.pc.in ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc.in @ONLY)
install(CODE "configure_file(${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc.in
                             ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bcdconv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
