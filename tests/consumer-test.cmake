# Installs the project from BUILD_DIR into a fresh prefix under WORK_DIR, then builds and runs the
# consumer project against it, configured with the CONSUMER_FLAGS given (the compiler and flags
# the project was built with). Run as cmake -P with these variables set.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "install failed")
endif()
foreach(installed bin/bandcalc share/man/man1/bandcalc.1 include/bandcalc/erb.h)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
                -DCMAKE_PREFIX_PATH=${prefix} ${CONSUMER_FLAGS} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the consumer did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the consumer did not build")
endif()
execute_process(COMMAND ${WORK_DIR}/build/erb-consumer OUTPUT_VARIABLE printed
                RESULT_VARIABLE failed)
if(failed OR NOT printed STREQUAL "30.19 132.49 15.59\n")
  message(FATAL_ERROR "the consumer printed \"${printed}\"")
endif()
