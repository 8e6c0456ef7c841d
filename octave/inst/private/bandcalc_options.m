function [profile, constants, invalid] = bandcalc_options (caller, options)
% The name-value options of the bandcalc functions, checked: the library's number of the
% profile (-1: the library's own arithmetic, with the constants), the constants ([] the
% library's own), and invalid (0 'raise', 1 'nan').
  profile = -1;
  constants = [];
  invalid = 0;
  named = false;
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
      case 'profile'
        profile = bandcalc_call (caller, 'profile', value);
        named = true;
        if profile == 0
          profile = -1; % the library's own: the conversions with constants
        end
      case 'constants'
        constants = value;
      case 'invalid'
        if ischar (value) && strcmp (value, 'nan')
          invalid = 1;
        elseif ischar (value) && strcmp (value, 'raise')
          invalid = 0;
        else
          error ('bandcalc:badArgument', '%s: ''invalid'' must be ''raise'' or ''nan''', caller);
        end
      otherwise
        error ('bandcalc:badArgument', ...
               '%s: no option ''%s'' (the options are profile, constants and invalid)', ...
               caller, name);
    end
  end
  if named && ~ isempty (constants) % as erbtable -P with -C
    error ('bandcalc:badArgument', ...
           '%s: profile and constants cannot be given together: constants are those of the bandcalc profile', ...
           caller);
  end
end
