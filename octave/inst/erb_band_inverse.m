function p = erb_band_inverse (fs, nfft, count, varargin)
% ERB_BAND_INVERSE  The way back from ERB bands to the bins of a spectrum.
%
%   p = erb_band_inverse (fs, nfft, count)
%   p = erb_band_inverse (fs, nfft, count, 'shape', 'rectangular')
%   p = erb_band_inverse (fs, nfft, count, 'way', 'gains')
%
% A single matrix of bins x bands: x * p.' spreads a value per band over the bins.
% 'way', 'values' (the default) reconstructs band values: for rectangular bands the transpose of
% their weights (each bin takes its band's value); for triangular ones (the default) the
% least-squares (Moore-Penrose) pseudo-inverse of erb_band_weights with the same arguments and
% options, computed in double, which may take a bin outside its bands' values, below 0 among
% them. 'way', 'gains' spreads gains: the transpose of the weights of the shape unnormalized
% ('normalize' not used), whose weights of each bin sum to 1, so that unit gains give unit bins
% and gains within [lo, hi] bins within it; a bin in no band is 0.
%
% Example:
%   p = erb_band_inverse (16000, 512, 8);
%   w = erb_band_weights (16000, 512, 8);
%   max (max (abs (w * p - eye (8))))      % about 1e-7
%
% See also erb_bands, erb_band_weights.
  if nargin < 3
    bandcalc_usage ('erb_band_inverse', 'p = erb_band_inverse (fs, nfft, count) | p = erb_band_inverse (fs, nfft, count, ''shape'', ''rectangular'') | p = erb_band_inverse (fs, nfft, count, ''way'', ''gains'')');
  end
  o = bandcalc_band_options ('erb_band_inverse', count, varargin);
  p = bandcalc_call ('erb_band_inverse', 'bands', 2 + o.way, fs, nfft, o.count, o.low, o.high, ...
                     o.step, o.profile, o.shape, o.normalize);
end

%!test
%! p = erb_band_inverse (16000, 512, 8);
%! w = erb_band_weights (16000, 512, 8);
%! assert (size (p), [257 8]);
%! assert (double (w) * double (p), eye (8), 1e-5);
%!test
%! p = erb_band_inverse (16000, 512, 8, 'shape', 'rectangular');
%! assert (p, erb_band_weights (16000, 512, 8, 'shape', 'rectangular').');
%!test
%! % gains: unit gains give unit bins, gains in [0, 1] stay in [0, 1]
%! g = erb_band_inverse (16000, 512, 32, 'way', 'gains', 'normalize', 'sum');
%! assert (double (g) * ones (32, 1), ones (257, 1), 1e-6);
%! rand ('seed', 7);
%! x = double (g) * rand (32, 1);
%! assert (all (x >= 0 & x <= 1));
%! p = erb_band_inverse (16000, 512, 32);
%! assert (min (double (p) * ones (32, 1)) < 0.5);  % values' way: no gains
%!error <'way' must be one of values, gains> erb_band_inverse (16000, 512, 8, 'way', 'both')
