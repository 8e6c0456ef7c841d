function out = bandcalc_call (caller, varargin)
% Calls the gateway, bandcalc_mex, with varargin; its errors are the caller's, with their
% identifiers (bandcalc:outOfScale, bandcalc:badConstants, ...): "erb_number: index 2: ...".
  try
    out = bandcalc_mex (varargin{:});
  catch failure
    message = regexprep (failure.message, '^bandcalc_mex: ', '');
    error (failure.identifier, '%s: %s', caller, message);
  end
end
