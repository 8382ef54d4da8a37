# Rewrites the import library of the 32-bit DLL for C callers. The header
# declares the calls __stdcall, so a caller's references are decorated
# (_ascii_to_bcd@12) while the DLL exports plain names; the import library the
# linker writes from bcdconv.def knows only the plain ones. Each export of the
# .def takes its decorated name from the object file, and dlltool --kill-at
# binds that name to the plain export.
# Arguments: -DNM= -DDLLTOOL= -DOBJECTS= -DDEF= -DDLL_NAME= -DOUTPUT=
execute_process(COMMAND ${NM} --defined-only ${OBJECTS} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${DEF} lines)
set(decorated_def "LIBRARY ${DLL_NAME}\nEXPORTS\n")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  if(NOT symbols MATCHES " _${name}@([0-9]+)")
    message(FATAL_ERROR "${name} is not a __stdcall function in ${OBJECTS}")
  endif()
  string(APPEND decorated_def "    ${name}@${CMAKE_MATCH_1} @${ordinal}\n")
endforeach()
file(WRITE ${OUTPUT}.def "${decorated_def}")
execute_process(COMMAND ${DLLTOOL} --def ${OUTPUT}.def --dllname ${DLL_NAME} --kill-at --output-lib ${OUTPUT}
                COMMAND_ERROR_IS_FATAL ANY)
