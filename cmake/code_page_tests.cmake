# add_code_page_tests(TARGET): the tests of file names in the double-byte code pages. On Windows
# a program holds its names in the ANSI code page, which wine takes from the locale it starts in,
# so each test runs twice there: under 932 (ja_JP) and under 949 (ko_KR), each with that glibc
# locale made in the build folder. On POSIX names are bytes whatever the locale: once.
function(add_code_page_tests target)
  if(NOT WIN32)
    gtest_discover_tests(${target} NO_PRETTY_VALUES)
    return()
  endif()
  set(locales ${CMAKE_BINARY_DIR}/locales)
  if(NOT TARGET code_page_locales)
    find_program(LOCALEDEF localedef REQUIRED)
    set(made)
    foreach(locale ja_JP ko_KR)
      add_custom_command(OUTPUT ${locales}/${locale}.UTF-8/LC_CTYPE
        COMMAND ${CMAKE_COMMAND} -E make_directory ${locales}
        COMMAND ${LOCALEDEF} -i ${locale} -f UTF-8 ${locales}/${locale}.UTF-8
        COMMENT "Making the ${locale}.UTF-8 locale for the code page tests")
      list(APPEND made ${locales}/${locale}.UTF-8/LC_CTYPE)
    endforeach()
    add_custom_target(code_page_locales ALL DEPENDS ${made})
  endif()
  add_dependencies(${target} code_page_locales)
  foreach(page 932:ja_JP 949:ko_KR)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 number)
    list(GET page 1 locale)
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30
      TEST_PREFIX "cp${number}."
      # Two properties of one value each: the discovered tests' properties take no lists.
      PROPERTIES ENVIRONMENT "LC_ALL=${locale}.UTF-8" ENVIRONMENT_MODIFICATION "LOCPATH=set:${locales}")
  endforeach()
endfunction()
