function v = erb_space_by_step (low, high, step, varargin)
% ERB_SPACE_BY_STEP  Points from low upward in steps of step ERB numbers up to high.
%
%   v = erb_space_by_step (low, high, step)
%   v = erb_space_by_step (low, high, step, kind, 'profile', 'ltfat')
%
% The rows of erbtable -d LOW,HIGH,STEP: from low (of kind 'frequency', Hz, the default,
% 'erb_number' or 'erb_width', Hz) in steps of step ERB numbers for as long as the ERB number
% does not pass high's. A struct as erb_space gives. Options: 'profile' and 'constants'.
%
% Example:
%   v = erb_space_by_step (1, 5, 1, 'erb_number');   % channels one ERB apart
%   v.frequency_hz'                  % 26.05208  55.07012  87.3918  123.3932  163.4933
%
% See also erb_space, erb_values.
  if nargin < 3
    bandcalc_usage ('erb_space_by_step', 'v = erb_space_by_step (low, high, step) | v = erb_space_by_step (low, high, step, kind, ''profile'', ''ltfat'') | v = erb_space_by_step (1, 5, 1, ''erb_number'');   % channels one ERB apart');
  end
  [kind, options] = bandcalc_kind ('erb_space_by_step', varargin);
  [profile, constants] = bandcalc_options ('erb_space_by_step', options);
  v = bandcalc_call ('erb_space_by_step', 'space', 0, kind, low, high, step, profile, constants);
end

%!test
%! v = erb_space_by_step (1, 5, 1, 'erb_number');
%! assert (v.erb_number', single (1:5));
%!error <the step is not above 0> erb_space_by_step (1, 5, 0)
