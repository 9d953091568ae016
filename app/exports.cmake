# Writes the program's export list (lld's --dynamic-list): every symbol the
# modules' dynamic tables name, which is what a module takes from the program and
# the inline code and data that both hold a copy of, which must stay one copy (the
# module binds to the program's); and, where the program carries the C++ runtime
# (RUNTIME, its archive), every piece of that runtime's data, so a library a module
# brings that needs libstdc++.so (libLerc, a GL driver's LLVM) shares the program's
# runtime state as before. Nothing else of the program is exported: not the
# engine's thousands of names nor SQLite's.
#   cmake -DNM=nm -DOUT=exports.list -DMODULES="a.so|b.so" [-DRUNTIME=libstdc++.a] -P exports.cmake
string(REPLACE "|" ";" MODULES "${MODULES}")
execute_process(COMMAND ${NM} -D --format=posix ${MODULES} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols of ${MODULES}")
endif()
if(RUNTIME)
  execute_process(COMMAND ${NM} -g --defined-only --format=posix ${RUNTIME} OUTPUT_VARIABLE runtime
                  ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list the symbols of ${RUNTIME}")
  endif()
  # Its data only: its code is the same either way, its state must be one copy.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_.$][A-Za-z0-9_.$]* [BDGRSVu] " data "${runtime}")
  string(APPEND table "\n${data}")
endif()
string(REGEX MATCHALL "(^|\n)[A-Za-z_.$][A-Za-z0-9_.$]*" names "${table}")
list(TRANSFORM names STRIP)
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n  " body)
set(text "{\n  ${body};\n};\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)  # unchanged: the program need not link again
  file(WRITE ${OUT} "${text}")
endif()
