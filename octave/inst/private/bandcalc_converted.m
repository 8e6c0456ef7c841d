function out = bandcalc_converted (caller, kind, field, x, options)
% The conversions of x, of kind, by the gateway: one field of each (field 0 frequency, 2 ERB
% number, 3 ERB width), or with field [] all four, as erb_values gives them; the name-value
% options parsed where there are any (none: the defaults, the quicker call); its errors the
% caller's.
  profile = -1;
  constants = [];
  invalid = 0;
  if ~ isempty (options)
    [profile, constants, invalid] = bandcalc_options (caller, options);
  end
  try
    if isempty (field)
      out = bandcalc_mex ('values', kind, x, profile, constants, invalid);
    else
      out = bandcalc_mex ('field', kind, field, x, profile, constants, invalid);
    end
  catch failure
    bandcalc_rethrow (caller, failure);
  end
end
