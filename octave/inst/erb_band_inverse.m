function p = erb_band_inverse (fs, nfft, count, varargin)
% ERB_BAND_INVERSE  The way back from ERB bands to the bins of a spectrum.
%
%   p = erb_band_inverse (fs, nfft, count)
%   p = erb_band_inverse (fs, nfft, count, 'shape', 'rectangular')
%
% A single matrix of bins x bands: values * p.' spreads band values (gains, say) over the bins.
% For rectangular bands the transpose of their weights (each bin takes its band's value); for
% triangular ones (the default) the least-squares (Moore-Penrose) pseudo-inverse of
% erb_band_weights with the same arguments and options, computed in double.
%
% Example:
%   p = erb_band_inverse (16000, 512, 8);
%   w = erb_band_weights (16000, 512, 8);
%   max (max (abs (w * p - eye (8))))      % about 1e-7
%
% See also erb_bands, erb_band_weights.
  o = bandcalc_band_options ('erb_band_inverse', count, varargin);
  p = bandcalc_call ('erb_band_inverse', 'bands', 2, fs, nfft, o.count, o.low, o.high, o.step, ...
                     o.profile, o.shape, o.normalize);
end

%!test
%! p = erb_band_inverse (16000, 512, 8);
%! w = erb_band_weights (16000, 512, 8);
%! assert (size (p), [257 8]);
%! assert (double (w) * double (p), eye (8), 1e-5);
%!test
%! p = erb_band_inverse (16000, 512, 8, 'shape', 'rectangular');
%! assert (p, erb_band_weights (16000, 512, 8, 'shape', 'rectangular').');
