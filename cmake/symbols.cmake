# Writes the Debian symbols file of the shared library LIBRARY (its SONAME SONAME, package PACKAGE)
# into OUTPUT: every exported symbol with the version node it is in, each the release that added it
# (node BANDCALC_ERB_1.2: 1.2.0), so that a program built against one release depends on a
# package of that release or later. Run as cmake -P at build time.
include(${CMAKE_CURRENT_LIST_DIR}/exported.cmake)
bandcalc_exported(${LIBRARY} "" lines)
set(symbols "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] ([^@]+)@@?(BANDCALC_ERB_([0-9]+)\\.([0-9]+))$")
    list(APPEND symbols " ${CMAKE_MATCH_1}@${CMAKE_MATCH_2} ${CMAKE_MATCH_3}.${CMAKE_MATCH_4}.0")
  endif()
endforeach()
list(SORT symbols)
list(JOIN symbols "\n" symbols)
file(WRITE ${OUTPUT}
     "${SONAME} ${PACKAGE} #MINVER#\n* Build-Depends-Package: ${PACKAGE_DEV}\n${symbols}\n")
