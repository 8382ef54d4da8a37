# A window program's window lives in a module of its own, loaded only when a display is named, so
# that the program links no toolkit.

# The module `target` from `source` (its entry point) and the static library `parts` that holds
# the window; its entry point is all it shows of itself.
function(add_window_module target source parts)
  add_library(${target} MODULE ${source})
  target_link_libraries(${target} PRIVATE ${parts})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
    if(NOT SANITIZE)
      # Every symbol the module needs is found when it is linked, not when it is loaded (the
      # sanitizers' runtime is the program's).
      target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
  endif()
endfunction()

# Sets `variable` to the folder the installed module is looked for in after the program's own:
# `dir` under the install prefix (packaging/ installs it there). On Windows the module lies beside
# the program only.
function(window_module_package_dir variable dir)
  if(WIN32)
    set(${variable} "" PARENT_SCOPE)
  else()
    set(${variable} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
