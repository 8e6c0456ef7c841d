# Installs the project from BUILD_DIR into a fresh prefix under WORK_DIR, then uses it as a
# program outside the project would: builds and runs the CMake consumer project against it with
# the static and the shared library (configured with the CONSUMER_FLAGS given: the compiler and
# flags the project was built with), and builds the C example EXAMPLE with C_COMPILER and C_FLAGS
# through pkg-config, and checks its channels against the installed bandcalc -n.
# Run as cmake -P with these variables set.
include(${CMAKE_CURRENT_LIST_DIR}/channels-compare.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/fresh-install.cmake)
file(GLOB libdir LIST_DIRECTORIES true ${prefix}/lib*)
foreach(installed bin/bandcalc bin/erbtable share/man/man1/bandcalc.1.gz
        share/man/man1/erbtable.1.gz include/bandcalc/erb.h include/bandcalc/erb_c.h
        include/bandcalc/erb_types.h include/bandcalc/erb_export.h include/bandcalc/erb_version.h
        share/doc/bandcalc/README.md share/doc/bandcalc/copyright
        share/doc/libbandcalc-erb-dev/examples/channels.c
        share/doc/libbandcalc-erb-dev/examples/channels.py)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
foreach(installed libbandcalc-erb.a libbandcalc-erb.so.1 pkgconfig/bandcalc-erb.pc)
  if(NOT EXISTS ${libdir}/${installed})
    message(FATAL_ERROR "not installed: ${libdir}/${installed}")
  endif()
endforeach()

foreach(target bandcalc::erb bandcalc::erb_shared)
  string(MAKE_C_IDENTIFIER ${target} name)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/${name}
                  -DCMAKE_PREFIX_PATH=${prefix} -DERB_TARGET=${target} ${CONSUMER_FLAGS}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the consumer did not configure with ${target}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the consumer did not build with ${target}")
  endif()
  execute_process(COMMAND ${WORK_DIR}/${name}/erb-consumer OUTPUT_VARIABLE printed
                  RESULT_VARIABLE failed)
  if(failed OR NOT printed STREQUAL "30.19 132.49 15.59\n")
    message(FATAL_ERROR "the consumer with ${target} printed \"${printed}\"")
  endif()
endforeach()

# A project that knows only C, with either library.
foreach(target bandcalc::erb bandcalc::erb_shared)
  string(MAKE_C_IDENTIFIER ${target} name)
  set(dir ${WORK_DIR}/c-${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/../consumer-c -B ${dir}
                  -DCMAKE_PREFIX_PATH=${prefix} -DERB_TARGET=${target} -DEXAMPLE=${EXAMPLE}
                  -DCMAKE_C_COMPILER=${C_COMPILER} "-DCMAKE_C_FLAGS=${C_FLAGS}"
                  RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "the C-only consumer did not build with ${target}")
  endif()
  set(ENV{LD_LIBRARY_PATH} ${libdir})
  execute_process(COMMAND ${dir}/channels 3 30 10 OUTPUT_VARIABLE printed RESULT_VARIABLE failed)
  unset(ENV{LD_LIBRARY_PATH})
  if(failed)
    message(FATAL_ERROR "the C-only consumer with ${target} failed")
  endif()
  channels_compare("${printed}" ${prefix}/bin/bandcalc ${dir})
endforeach()

set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs bandcalc-erb OUTPUT_VARIABLE flags
                RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "pkg-config does not know bandcalc-erb")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cflags UNIX_COMMAND "${C_FLAGS}")
execute_process(COMMAND ${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${cflags} ${EXAMPLE}
                        ${flags} -o ${WORK_DIR}/channels
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the C example did not build with pkg-config's flags: ${flags}")
endif()
set(ENV{LD_LIBRARY_PATH} ${libdir})
execute_process(COMMAND ${WORK_DIR}/channels 3 30 10 OUTPUT_VARIABLE printed
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the C example failed")
endif()
channels_compare("${printed}" ${prefix}/bin/bandcalc ${WORK_DIR})
