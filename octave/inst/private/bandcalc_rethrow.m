function bandcalc_rethrow (caller, failure)
% The gateway's error failure as the caller's, with its identifier (bandcalc:outOfScale,
% bandcalc:badConstants, ...): "erb_number: index 2: ...".
  message = regexprep (failure.message, '^bandcalc_mex: ', '');
  error (failure.identifier, '%s: %s', caller, message);
end
