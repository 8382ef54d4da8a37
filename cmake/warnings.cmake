# Every target of ours builds warning-free. A user's newer compiler may find
# something new, which must not stop their build: warnings become errors only
# where asked for (CI turns WARNINGS_AS_ERRORS on). Third-party headers come
# from the system and are included as such, so they never trip it.
option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI)" OFF)

if(MSVC)
  add_compile_options(/W4 $<$<BOOL:${WARNINGS_AS_ERRORS}>:/WX>)
else()
  add_compile_options(-Wall -Wextra $<$<BOOL:${WARNINGS_AS_ERRORS}>:-Werror>)
endif()

# GCC 12 at -O3 reports -Wrestrict inside std::string for a plain
# `"literal" + std::string(...)` (GCC bugs 105329 and 105651), in the tool and
# the sender's core alike; that false alarm is switched off for GCC 12 alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
