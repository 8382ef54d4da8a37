# add_fuzzer(name source... LINK lib...): a libFuzzer target, built only with
# BUILD_FUZZERS=ON under clang, registered as a bounded ctest run so CI exercises it.
set(FUZZ_SECONDS 30 CACHE STRING "How long each fuzzer runs under ctest")

if(BUILD_FUZZERS)
  # A fuzzer steers by the coverage of the libraries it calls, and the
  # sanitizers see only what instrumented code does: a fuzz build instruments
  # everything, its tests too (target `fuzzers` builds the fuzzers alone).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

function(add_fuzzer name)
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${FUZZ_LINK})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=${FUZZ_SECONDS} -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
  file(MAKE_DIRECTORY ${corpus})
  add_dependencies(fuzzers ${name})
endfunction()
