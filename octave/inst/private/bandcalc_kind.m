function [kind, options] = bandcalc_kind (caller, args)
% The kind of the values, when the first of args names one ('frequency', 'erb_number' or
% 'erb_width'; 'frequency' when none does), as the library numbers it, and the options after it.
  kinds = {'frequency', 'erb_number', 'erb_width'};
  kind = 0;
  options = args;
  if ~ isempty (args)
    args{1} = bandcalc_text (args{1});
  end
  if ~ isempty (args) && ischar (args{1}) && mod (numel (args), 2) == 1
    found = find (strcmp (args{1}, kinds));
    if isempty (found)
      error ('bandcalc:badArgument', ...
             '%s: the kind must be ''frequency'', ''erb_number'' or ''erb_width'', not ''%s''', ...
             caller, args{1});
    end
    kind = found - 1;
    options = args(2:end);
  end
end
