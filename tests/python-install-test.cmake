# Installs the project from BUILD_DIR into a fresh prefix under WORK_DIR and runs the Python
# package's tests (TESTS) with PYTHON on the package installed there, which must load the library
# installed with it. Run as cmake -P.
include(${CMAKE_CURRENT_LIST_DIR}/fresh-install.cmake)
file(GLOB_RECURSE init ${prefix}/lib/python*/site-packages/bandcalc/__init__.py)
if(NOT init)
  message(FATAL_ERROR "the package is not under ${prefix}/lib/python3.X/site-packages")
endif()
get_filename_component(package ${init} DIRECTORY)
get_filename_component(site ${package} DIRECTORY)
set(ENV{PYTHONPATH} ${site})
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
set(ENV{BANDCALC_TEST_PREFIX} ${prefix})
set(ENV{ERBTABLE} ${ERBTABLE})
set(ENV{BANDCALC} ${BANDCALC})
execute_process(COMMAND ${PYTHON} -m pytest -q -p no:cacheprovider ${TESTS}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the tests failed on the installed package")
endif()
