# Runs the Python example SCRIPT with the shared library LIBRARY and checks its channels against
# BANDCALC -n. Run as cmake -P, where python3 is installed.
include(${CMAKE_CURRENT_LIST_DIR}/channels-compare.cmake)
execute_process(COMMAND python3 ${SCRIPT} 3 30 10 ${LIBRARY} OUTPUT_VARIABLE printed
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the Python example failed")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
channels_compare("${printed}" ${BANDCALC} ${WORK_DIR})

# A count no spacing can have is a message, not a traceback or a failed allocation.
execute_process(COMMAND python3 ${SCRIPT} 3 30 100000000000000000000 ${LIBRARY}
                RESULT_VARIABLE failed ERROR_VARIABLE told)
if(NOT failed OR NOT told STREQUAL "channels.py: COUNT must be from 2 to 10000000\n")
  message(FATAL_ERROR "an absurd count gave status '${failed}' and '${told}'")
endif()
