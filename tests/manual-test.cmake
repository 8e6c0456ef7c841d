# Renders the manual page PAGE and fails on any warning of the formatter.
execute_process(COMMAND man --warnings -l ${PAGE} OUTPUT_VARIABLE text ERROR_VARIABLE warnings
                RESULT_VARIABLE failed)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man: ${failed}\n${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES NOTES)
  string(FIND "${text}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no section ${section}")
  endif()
endforeach()
