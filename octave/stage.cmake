# Installs the Octave package PACKAGE with OCTAVE's pkg into STAGE/share and STAGE/arch (its
# architecture-independent and -dependent folders), as pkg install lays it out: what the Debian
# package octave-bandcalc carries under /usr/share/octave/packages and
# /usr/lib/<triplet>/octave/packages, where Octave's pkg rebuild finds it.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${OCTAVE} --no-gui --norc --quiet --eval
  "pkg prefix '${STAGE}/share' '${STAGE}/arch'; pkg local_list '${STAGE}/list'; pkg install -nodeps '${PACKAGE}';"
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT EXISTS ${STAGE}/share/bandcalc-${VERSION}/packinfo/DESCRIPTION)
  message(FATAL_ERROR "pkg install into ${STAGE} failed:\n${out}${err}")
endif()
file(REMOVE ${STAGE}/list)
