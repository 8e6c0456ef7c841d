function w = erb_band_weights (fs, nfft, count, varargin)
% ERB_BAND_WEIGHTS  The weight matrix of ERB bands over the bins of a spectrum.
%
%   w = erb_band_weights (fs, nfft, count)
%   w = erb_band_weights (fs, nfft, count, 'shape', 'rectangular', 'normalize', 'sum')
%
% The bands of erb_bands (the same arguments and options), as a single matrix of bands x bins,
% bins = nfft/2 + 1: power * w.' pools the bins of a power spectrum (a row, or a row per frame)
% into bands. 'shape' 'triangular' (the default): in ERB number 1 at the band's centre falling
% linearly to 0 at the neighbouring centres, the first band 1 below the first centre and the
% last 1 above the last, so that each column of a bin in a band sums to 1; 'rectangular': 1 for
% the bins of the band. 'normalize' 'none' (the default), 'sum' (rows sum to 1) or 'area' (a
% row's sum times fs/nfft is 1). The rows of erbtable -b FS,NFFT -s LOW,HIGH,COUNT -W SHAPE.
%
% Example:
%   w = erb_band_weights (16000, 512, 8);
%   max (abs (sum (w, 1) - 1))             % 0, or within a float's rounding
%
% See also erb_bands, erb_band_inverse.
  if nargin < 3
    bandcalc_usage ('erb_band_weights', 'w = erb_band_weights (fs, nfft, count) | w = erb_band_weights (fs, nfft, count, ''shape'', ''rectangular'', ''normalize'', ''sum'')');
  end
  o = bandcalc_band_options ('erb_band_weights', count, varargin);
  w = bandcalc_call ('erb_band_weights', 'bands', 1, fs, nfft, o.count, o.low, o.high, o.step, ...
                     o.profile, o.shape, o.normalize);
end

%!test
%! w = erb_band_weights (16000, 512, 8);
%! assert (size (w), [8 257]);
%! assert (class (w), 'single');
%! assert (sum (w, 1), ones (1, 257, 'single'), 1e-6);
%!test
%! w = erb_band_weights (16000, 512, 8, 'shape', 'rectangular');
%! b = erb_bands (16000, 512, 8);
%! assert (double (sum (w, 2)), b.last_bin - b.first_bin + 1);
%!test
%! w = erb_band_weights (16000, 512, 8, 'normalize', 'area');
%! assert (double (sum (w, 2)) * 16000 / 512, ones (8, 1), 1e-5);
%!error <'shape' must be one of> erb_band_weights (16000, 512, 8, 'shape', 'hann')
