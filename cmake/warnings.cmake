# Every target of ours builds warning-free; third-party headers come from the
# system and are included as such, so they do not trip -Werror.
if(MSVC)
  add_compile_options(/W4 /WX)
else()
  add_compile_options(-Wall -Wextra -Werror)
endif()
