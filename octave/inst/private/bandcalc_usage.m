function bandcalc_usage (caller, usage)
% The error of a call that lacks arguments: the caller's usage, instead of Octave's "'x'
% undefined" once the body reaches the missing one.
  error ('bandcalc:badArgument', '%s: usage: %s', caller, usage);
end
