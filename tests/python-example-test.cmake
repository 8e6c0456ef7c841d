# Runs the Python example SCRIPT with PYTHON on the package of the build (PACKAGE_DIR) and checks
# its channels against BANDCALC -n. Run as cmake -P.
include(${CMAKE_CURRENT_LIST_DIR}/channels-compare.cmake)
set(ENV{PYTHONPATH} ${PACKAGE_DIR})
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
execute_process(COMMAND ${PYTHON} ${SCRIPT} 3 30 10 OUTPUT_VARIABLE printed
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the Python example failed")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
channels_compare("${printed}" ${BANDCALC} ${WORK_DIR})

# A count no spacing can have is a message, not a traceback or a failed allocation.
execute_process(COMMAND ${PYTHON} ${SCRIPT} 3 30 100000000000000000000
                RESULT_VARIABLE failed ERROR_VARIABLE told)
if(NOT failed OR NOT told STREQUAL "channels.py: the count is below 2 or too large\n")
  message(FATAL_ERROR "an absurd count gave status '${failed}' and '${told}'")
endif()

# Read only in part (| head -3): the example ends quietly, with no traceback of a broken pipe.
execute_process(COMMAND ${PYTHON} ${SCRIPT} 3 30 100000 COMMAND head -3
                OUTPUT_VARIABLE head ERROR_VARIABLE told)
string(REGEX MATCHALL "\n" lines "${head}")
list(LENGTH lines count)
if(NOT count EQUAL 3 OR NOT told STREQUAL "")
  message(FATAL_ERROR "the example read in part printed ${count} lines and '${told}'")
endif()
