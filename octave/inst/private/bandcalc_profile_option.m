function profile = bandcalc_profile_option (caller, options)
% The one name-value option of the filter functions, 'profile', as the library's number (0, the
% library's own, when not given).
  profile = 0;
  if mod (numel (options), 2) ~= 0
    error ('bandcalc:badArgument', '%s: the options come as name-value pairs', caller);
  end
  for i = 1:2:numel (options)
    name = bandcalc_text (options{i});
    if ~ ischar (name) || ~ strcmpi (name, 'profile')
      error ('bandcalc:badArgument', '%s: the only option is ''profile''', caller);
    end
    profile = bandcalc_call (caller, 'profile', bandcalc_text (options{i + 1}));
  end
end
