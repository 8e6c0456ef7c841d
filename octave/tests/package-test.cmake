# Installs the Octave package PACKAGE with OCTAVE's pkg into the scratch folder WORK (its own
# prefix and lists of packages: as root pkg install would install globally, into the system's
# list), loads it, calls a function and runs its tests; then uninstalls it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(script "
  pkg prefix '${WORK}/packages' '${WORK}/packages';
  pkg local_list '${WORK}/octave_packages';
  pkg global_list '${WORK}/global_packages';
  pkg install -local '${PACKAGE}';
  pkg load bandcalc;
  assert (erb_number (single (1000)), single (15.589159));
  assert (erb_number (single (1000), 'profile', 'praat'), single (15.289092));
  [n, m] = test ('erb_values', 'quiet', stdout);
  assert (n == m && m > 0);
  installed = pkg ('list');
  assert (numel (installed) == 1 && strcmp (installed{1}.name, 'bandcalc')
          && strcmp (installed{1}.version, '${VERSION}'));
  pkg unload bandcalc;
  pkg uninstall bandcalc;
  printf ('the package installs, loads, works and uninstalls\\n');
")
execute_process(COMMAND ${OCTAVE} --no-gui --norc --quiet --eval "${script}" RESULT_VARIABLE failed
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(failed)
  message(FATAL_ERROR "the Octave package failed")
endif()
