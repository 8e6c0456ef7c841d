function varargout = bandcalc_call (caller, varargin)
% Calls the gateway, bandcalc_mex, with varargin, for as many outputs as asked; its errors are
% the caller's.
  try
    [varargout{1:max (nargout, 1)}] = bandcalc_mex (varargin{:});
  catch failure
    bandcalc_rethrow (caller, failure);
  end
end
