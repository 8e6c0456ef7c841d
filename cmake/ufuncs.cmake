# The plain conversions as numpy ufuncs (bandcalc.ufuncs, python/ufuncs.c) for the interpreter
# BANDCALC_PYTHON, the conversions library inside; included by cmake/python.cmake and, for the
# wheel (setup.py), by the library-only build. Sets BANDCALC_UFUNCS and, where it is ON, the
# target bandcalc_ufuncs, built into python/bandcalc/ of the build.
if(NOT BANDCALC_PYTHON)
  set(BANDCALC_UFUNCS OFF)
  set(ufuncs_file "")
  return()
endif()
# A C extension against the interpreter's headers and numpy's (Debian: python3-dev,
# python3-numpy), built where both are found; the package works without it, by ctypes.
set(Python3_EXECUTABLE ${BANDCALC_PYTHON})
find_package(Python3 COMPONENTS Interpreter Development.Module NumPy)
if(Python3_Development.Module_FOUND AND Python3_NumPy_FOUND)
  enable_language(C)
  Python3_add_library(bandcalc_ufuncs MODULE WITH_SOABI ${PROJECT_SOURCE_DIR}/python/ufuncs.c)
  # The library inside it, its symbols hidden (as in the Octave functions' MEX file): the
  # extension needs nothing beside it that the package does not already.
  target_link_libraries(bandcalc_ufuncs PRIVATE erb_pic Python3::NumPy)
  target_include_directories(bandcalc_ufuncs PRIVATE ${ERB_INCLUDE_DIR})
  target_compile_options(bandcalc_ufuncs PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                         $<$<BOOL:${BANDCALC_WERROR}>:-Werror>)
  set_target_properties(bandcalc_ufuncs PROPERTIES OUTPUT_NAME _ufuncs C_STANDARD 11
                        C_VISIBILITY_PRESET hidden LINKER_LANGUAGE CXX
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/python/bandcalc)
  set(BANDCALC_UFUNCS ON)
  set(ufuncs_file $<TARGET_FILE:bandcalc_ufuncs>)
else()
  set(BANDCALC_UFUNCS OFF)
  set(ufuncs_file "")
  message(STATUS "Python's or numpy's headers not found (Debian: python3-dev, python3-numpy): "
                 "no ufuncs in the Python package")
endif()
