# Checks that the shared library LIBRARY exports exactly the functions named in EXPECTED, each in
# the version node of the release that added it (one a line, "name@@NODE", C++ ones by their
# qualified name): nm -D --defined-only, names without their parameters, the version nodes' own
# symbols (BANDCALC_ERB_1.0, ...) left out.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exported.cmake)
bandcalc_exported(${LIBRARY} -C lines)
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES " BANDCALC_ERB_[0-9.]+$") # a version node
    continue()
  endif()
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] ([^(@]+)(\\(.*\\))?(@@?[A-Z0-9_.]+)$")
    list(APPEND exported "${CMAKE_MATCH_1}${CMAKE_MATCH_3}")
  elseif(line MATCHES "^[0-9a-f]+ [A-Za-z] ")
    list(APPEND exported "${line} (no version)")
  endif()
endforeach()
list(SORT exported)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " exported "${exported}")
  message(FATAL_ERROR "exported:\n  ${exported}")
endif()
