function f = frequency_of_erb_number (n, varargin)
% FREQUENCY_OF_ERB_NUMBER  The frequencies (Hz) of ERB numbers.
%
%   f = frequency_of_erb_number (n)
%
% The inverse of erb_number: (10 ^ (n / c3) - 1) 1000 / c2 Hz with the constants of erb_number,
% of the shape of n, keeping its precision as erb_number does. Other toolboxes call this
% erb2hz, erbtofreq or audtofreq. The options are erb_number's: 'profile', 'constants' and
% 'invalid' (an ERB number below 0, or at or above a profile's upper limit, is off the scale).
%
% Example:
%   frequency_of_erb_number (15.589159)        % 1000.0001
%   frequency_of_erb_number (single (15.589159))   % 1000.0001, of class single
%   frequency_of_erb_number (43, 'profile', 'praat')      % an error: 43 or more has no frequency
%
% See also erb_number, frequency_of_erb_width.
  if nargin < 1
    bandcalc_usage ('frequency_of_erb_number', 'f = frequency_of_erb_number (n)');
  end
  f = bandcalc_converted ('frequency_of_erb_number', 1, 0, n, varargin);
end

%!assert (frequency_of_erb_number (0), 0)
%!assert (frequency_of_erb_number (single (10), 'profile', 'slaney'), single (444.59592))
%!assert (frequency_of_erb_number (10, 'profile', 'slaney'), expm1 (10 / 9.26449) * 9.26449 * 24.7, -8 * eps)
%!assert (isnan (frequency_of_erb_number (43, 'profile', 'praat', 'invalid', 'nan')))
%!error <an ERB number of 43 or more has no frequency> frequency_of_erb_number (43, 'profile', 'praat')
%!error <an ERB number below 0> frequency_of_erb_number (-1)
