# The package as a MATLAB user builds it: unpacked into a folder whose path holds spaces (as
# C:\Program Files does), build_for_matlab run there under Octave (the same sources and flags, to
# mkoctfile --mex), into another such folder of the user's; then its functions run from there.
set(root "${WORK}/unpacked here")
set(out "${WORK}/my functions")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY "${root}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf ${PACKAGE} WORKING_DIRECTORY "${root}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot unpack ${PACKAGE}")
endif()
set(script "
  addpath ('${root}/bandcalc');
  build_for_matlab ('${out}');
  rmpath ('${root}/bandcalc');
  addpath ('${out}');
  assert (erb_number (single (1000)), single (15.589159));
  bank = erb_filterbank (100, 6000, 4, 16000);
  [a, s] = erb_filterbank_process (bank, ones (1, 100));
  b = erb_filterbank_process (bank, ones (1, 100), s);
  assert (isequal ([a b], erb_filterbank_process (bank, ones (1, 200))));
  assert (exist ('${root}/bandcalc/src/bandcalc_mex.mex', 'file') == 0);
  addpath ('${root}/bandcalc');
  try
    build_for_matlab ('${root}/bandcalc/inst');
    error ('build_for_matlab wrote into the package');
  catch failure
    assert (! isempty (strfind (failure.message, 'a folder of yours')));
  end
  printf ('built for MATLAB into a folder of the user''s, and it works\\n');
")
execute_process(COMMAND ${OCTAVE} --no-gui --norc --quiet --eval "${script}" RESULT_VARIABLE failed
                OUTPUT_VARIABLE text ERROR_VARIABLE errors)
message("${text}${errors}")
if(failed)
  message(FATAL_ERROR "build_for_matlab failed")
endif()
