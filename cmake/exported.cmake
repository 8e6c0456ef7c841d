# bandcalc_exported(LIBRARY NM_OPTIONS OUT): the lines nm -D --defined-only prints for the shared
# library LIBRARY (with NM_OPTIONS, as -C), in OUT as a list; for the symbols checks.
function(bandcalc_exported library options out)
  execute_process(COMMAND nm -D ${options} --defined-only ${library} OUTPUT_VARIABLE listed
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${listed}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
