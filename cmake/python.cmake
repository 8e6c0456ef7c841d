# The Python package bandcalc (python/bandcalc/): pure Python over the C interface through ctypes.
# In the build tree it is build/python/bandcalc, loading the library of the build; installed
# (component python3-bandcalc) it loads the library installed with it.
#
# The interpreter is Debian's /usr/bin/python3 where it exists, the one that Debian's numpy,
# pandas and pytest serve; BANDCALC_PYTHON names another.
if(EXISTS /usr/bin/python3)
  set(default_python /usr/bin/python3)
else()
  find_program(default_python python3)
endif()
set(BANDCALC_PYTHON "${default_python}" CACHE FILEPATH "The Python interpreter of the package's tests and installation")
set(BANDCALC_PYTHON_DIR "" CACHE STRING
    "Where the Python package is installed (relative to the prefix); empty: the interpreter's rule")
if(BANDCALC_PYTHON)
  execute_process(COMMAND ${BANDCALC_PYTHON} -c "import sys; print('%d.%d' % sys.version_info[:2])"
                  OUTPUT_VARIABLE BANDCALC_PYTHON_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(BANDCALC_PYTHON_VERSION 3)
endif()

set(BANDCALC_PYTHON_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/python)
file(MAKE_DIRECTORY ${BANDCALC_PYTHON_BUILD_DIR}/bandcalc)
# The package's modules: __init__.py hands on the names of the others.
set(BANDCALC_PYTHON_MODULES __init__.py _clib.py values.py ufuncs.py spacing.py bands.py filters.py bank.py
    sound.py)
foreach(module ${BANDCALC_PYTHON_MODULES})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/python/bandcalc/${module}
       ${BANDCALC_PYTHON_BUILD_DIR}/bandcalc/${module} SYMBOLIC)
endforeach()
file(GENERATE OUTPUT ${BANDCALC_PYTHON_BUILD_DIR}/bandcalc/_library.py
     CONTENT "# The conversions library this package loads first: the build's.\nPATH = \"$<TARGET_FILE_DIR:erb_shared>/$<TARGET_SONAME_FILE_NAME:erb_shared>\"\n")

include(${PROJECT_SOURCE_DIR}/cmake/ufuncs.cmake)

# Installed where the interpreter looks, as Debian has it: lib/python3/dist-packages under /usr,
# lib/python3.X/dist-packages under /usr/local, lib/python3.X/site-packages under any other
# prefix; decided when installing, for the prefix installed to.
install(CODE "
  set(BANDCALC_PYTHON_DIR \"${BANDCALC_PYTHON_DIR}\")
  set(BANDCALC_PYTHON_VERSION \"${BANDCALC_PYTHON_VERSION}\")
  set(BANDCALC_PACKAGE_SOURCE \"${PROJECT_SOURCE_DIR}/python/bandcalc\")
  set(BANDCALC_PYTHON_MODULES \"${BANDCALC_PYTHON_MODULES}\")
  set(BANDCALC_LIBRARY_IN_PREFIX \"${CMAKE_INSTALL_LIBDIR}/libbandcalc-erb.so.${PROJECT_VERSION_MAJOR}\")
  set(BANDCALC_STAGING \"${CMAKE_CURRENT_BINARY_DIR}/python-install\")
  set(BANDCALC_UFUNCS_FILE \"${ufuncs_file}\")
  set(BANDCALC_STRIP \"${CMAKE_STRIP}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install-python.cmake\")"
  COMPONENT python3-bandcalc)
