function o = bandcalc_band_options (caller, count, options)
% The name-value options of the band functions, checked, as the gateway takes them: low and high
% (Hz; high NaN for fs / 2), step, the profile's number, shape and normalize (0, 1, 2), and way
% (0 values, 1 gains).
  o = struct ('count', 0, 'low', 0, 'high', NaN, 'step', 0, 'profile', 0, 'shape', 1, ...
              'normalize', 0, 'way', 0);
  if mod (numel (options), 2) ~= 0
    error ('bandcalc:badArgument', '%s: the options come as name-value pairs', caller);
  end
  for i = 1:2:numel (options)
    name = bandcalc_text (options{i});
    value = bandcalc_text (options{i + 1});
    if ~ ischar (name)
      error ('bandcalc:badArgument', '%s: an option''s name must be text', caller);
    end
    switch lower (name)
      case {'low', 'high', 'step'}
        o.(lower (name)) = value;
      case 'profile'
        o.profile = bandcalc_call (caller, 'profile', value);
      case 'shape'
        o.shape = bandcalc_choice (caller, name, value, {'rectangular', 'triangular'});
      case 'normalize'
        o.normalize = bandcalc_choice (caller, name, value, {'none', 'sum', 'area'});
      case 'way'
        if ~ strcmp (caller, 'erb_band_inverse')
          error ('bandcalc:badArgument', '%s: no option ''way'' (erb_band_inverse has it)', ...
                 caller);
        end
        o.way = bandcalc_choice (caller, name, value, {'values', 'gains'});
      otherwise
        error ('bandcalc:badArgument', ...
               '%s: no option ''%s'' (the options are low, high, step, profile, shape and normalize; way for erb_band_inverse)', ...
               caller, name);
    end
  end
  if isempty (count) == (o.step == 0)
    error ('bandcalc:badArgument', '%s: give a count, or [] and the option ''step''', caller);
  end
  if ~ isempty (count)
    o.count = count;
  end
end

function n = bandcalc_choice (caller, name, value, choices)
  n = find (strcmp (value, choices)) - 1;
  if ~ ischar (value) || isempty (n)
    error ('bandcalc:badArgument', '%s: ''%s'' must be one of %s', caller, name, ...
           strjoin (choices, ', '));
  end
end
