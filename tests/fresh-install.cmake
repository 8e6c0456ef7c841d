# Installs the project from BUILD_DIR into WORK_DIR/prefix, emptied first, and sets prefix to it:
# the start of each test of an installed tree. Included by those tests' scripts.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "install failed")
endif()
