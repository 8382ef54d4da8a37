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
