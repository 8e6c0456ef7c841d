function v = erb_space (low, high, count, varargin)
% ERB_SPACE  count points equally spaced on the ERB-number scale from low to high.
%
%   v = erb_space (low, high, count)
%   v = erb_space (low, high, count, kind, 'profile', 'slaney')
%
% The rows of erbtable -s LOW,HIGH,COUNT: the first is low's, the last high's, both of kind
% 'frequency' (Hz, the default), 'erb_number' or 'erb_width' (Hz), and the ERB numbers of the
% rows equally spaced between theirs; a filterbank's centre frequencies. A struct with fields
% frequency_hz, p, erb_width_hz and erb_number, each a column of class single. Options:
% 'profile' and 'constants' as for erb_number. Errors bandcalc:badSpacing for ends outside the
% scale or not ascending, or a count below 2.
%
% Example:
%   v = erb_space (50, 8000, 32);    % 32 channels from 50 Hz to 8 kHz
%   v.frequency_hz(1:3)              % 50  82.16911  118.0496
%
% See also erb_space_by_step, erb_values.
  if nargin < 3
    bandcalc_usage ('erb_space', 'v = erb_space (low, high, count) | v = erb_space (low, high, count, kind, ''profile'', ''slaney'')');
  end
  [kind, options] = bandcalc_kind ('erb_space', varargin);
  [profile, constants] = bandcalc_options ('erb_space', options);
  v = bandcalc_call ('erb_space', 'space', 1, kind, low, high, count, profile, constants);
end

%!test
%! v = erb_space (50, 8000, 32);
%! assert (size (v.frequency_hz), [32 1]);
%! assert (v.frequency_hz([1 32]), single ([50; 8000]));
%! assert (diff (double (v.erb_number)), repmat (mean (diff (double (v.erb_number))), 31, 1), 1e-5);
%!error <low is not below high> erb_space (8000, 50, 3)
%!error id=bandcalc:badSpacing erb_space (50, 8000, 1)
