# Installs the Octave package PACKAGE with OCTAVE's pkg into STAGE/share and STAGE/arch (its
# architecture-independent and -dependent folders), as pkg install lays it out: what the Debian
# package octave-bandcalc carries under /usr/share/octave/packages and
# /usr/lib/<triplet>/octave/packages, where Octave's pkg rebuild finds it. A local install, with
# lists of its own: as root pkg install would install globally and write the system's list.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${OCTAVE} --no-gui --norc --quiet --eval
  "pkg prefix '${STAGE}/share' '${STAGE}/arch'; pkg local_list '${STAGE}/list'; pkg global_list '${STAGE}/global-list'; pkg install -local -nodeps '${PACKAGE}';"
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT EXISTS ${STAGE}/share/bandcalc-${VERSION}/packinfo/DESCRIPTION)
  message(FATAL_ERROR "pkg install into ${STAGE} failed:\n${out}${err}")
endif()
file(REMOVE ${STAGE}/list ${STAGE}/global-list)
# As a Debian package has them: the licence in the package's copyright alone, the gateway
# stripped and not executable, as shared objects in /usr/lib are.
file(REMOVE ${STAGE}/share/bandcalc-${VERSION}/packinfo/COPYING)
file(GLOB_RECURSE gateways ${STAGE}/arch/*.mex)
foreach(gateway ${gateways})
  if(STRIP)
    execute_process(COMMAND ${STRIP} --strip-unneeded --remove-section=.comment
                            --remove-section=.note ${gateway} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${gateway}")
    endif()
  endif()
  file(CHMOD ${gateway} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
