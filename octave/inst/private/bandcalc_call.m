function out = bandcalc_call (caller, varargin)
% Calls the gateway, bandcalc_mex, with varargin; its errors are the caller's.
  try
    out = bandcalc_mex (varargin{:});
  catch failure
    bandcalc_rethrow (caller, failure);
  end
end
