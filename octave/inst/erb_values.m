function v = erb_values (x, varargin)
% ERB_VALUES  The four values of points of the ERB scale: frequency, p, ERB width, ERB number.
%
%   v = erb_values (x)
%   v = erb_values (x, kind)
%   v = erb_values (x, kind, 'profile', 'ltfat')
%
% The values of each of x, of kind 'frequency' (Hz, the default), 'erb_number' or 'erb_width'
% (Hz), as a struct with fields frequency_hz, p (4 f / ERB width), erb_width_hz and erb_number,
% each of the shape of x and of its precision: for a double, the correctly rounded doubles
% (erbtable -D's columns), for a single the columns of erbtable, to the bit. The options
% are erb_number's: 'profile', 'constants' and 'invalid'.
%
% Example:
%   v = erb_values ([100 1000]);
%   v.erb_width_hz                   % 35.4551  132.494
%   v = erb_values (30, 'erb_number');
%
% See also erb_number, erb_space.
  if nargin < 1
    bandcalc_usage ('erb_values', 'v = erb_values (x) | v = erb_values (x, kind) | v = erb_values (x, kind, ''profile'', ''ltfat'')');
  end
  [kind, options] = bandcalc_kind ('erb_values', varargin);
  v = bandcalc_converted ('erb_values', kind, [], x, options);
end

%!test
%! v = erb_values ([100; 1000]);
%! assert (fieldnames (v), {'frequency_hz'; 'p'; 'erb_width_hz'; 'erb_number'});
%! assert (v.p, 4 * [100; 1000] ./ (24.673 * (4.37 * [0.1; 1] + 1)), -4 * eps);
%! assert (v.erb_width_hz, 24.673 * (4.37 * [0.1; 1] + 1), -2 * eps);
%! s = erb_values (single ([100; 1000]));
%! assert (s.p, single ([11.281875; 30.190046]));
%! assert (s.erb_width_hz, single ([35.4551; 132.494]));
%! assert (size (v.erb_number), [2 1]);
%!test
%! v = erb_values (single (132.494), 'erb_width', 'profile', 'bandcalc');
%! assert (v.frequency_hz, single (999.99994));
%!test
%! v = erb_values ([1 -1], 'erb_number', 'invalid', 'nan');
%! assert (isnan ([v.frequency_hz(2) v.p(2) v.erb_width_hz(2) v.erb_number(2)]));
%!error <the kind must be 'frequency', 'erb_number' or 'erb_width'> erb_values (1, 'hz')
