function post_install (desc)
% After pkg install: the gateway's help text, bandcalc_mex.m, goes beside the gateway, in the
% package's architecture-dependent folder, where Octave reads the help of a MEX file.
  help_text = fullfile (desc.dir, 'bandcalc_mex.m');
  gateway = glob (fullfile (desc.archprefix, '*', 'bandcalc_mex.mex'));
  if exist (help_text, 'file') && numel (gateway) == 1
    movefile (help_text, fileparts (gateway{1}));
  end
end
