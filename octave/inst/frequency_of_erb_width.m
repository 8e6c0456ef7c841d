function f = frequency_of_erb_width (w, varargin)
% FREQUENCY_OF_ERB_WIDTH  The frequencies (Hz) of ERB widths (Hz).
%
%   f = frequency_of_erb_width (w)
%
% The inverse of erb_width: (w / c1 - 1) 1000 / c2 Hz with the constants of erb_width, as
% of the shape of w, keeping its precision as erb_number does. A width below its value at 0 Hz
% (c1 = 24.673 Hz) has no frequency. The options are erb_number's: 'profile', 'constants' and
% 'invalid'.
%
% Example:
%   frequency_of_erb_width (132.494)            % 999.99991
%   frequency_of_erb_width (single (132.494))    % 999.99994, of class single
%
% See also erb_width, frequency_of_erb_number.
  if nargin < 1
    bandcalc_usage ('frequency_of_erb_width', 'f = frequency_of_erb_width (w)');
  end
  f = bandcalc_converted ('frequency_of_erb_width', 2, 0, w, varargin);
end

%!assert (frequency_of_erb_width (24.673), 0)
%!assert (frequency_of_erb_width (single (132.494)), single (999.99994))
%!assert (frequency_of_erb_width (132.494), (132.494 / 24.673 - 1) / 4.37 * 1000, -8 * eps)
%!error <an ERB width below c1 = 24.673 Hz has no frequency> frequency_of_erb_width (10)
