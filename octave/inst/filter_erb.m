function e = filter_erb (varargin)
% FILTER_ERB  The ERB of a digital filter: what a designed filter really has.
%
%   e = filter_erb (sos, fs)         % second-order sections, rows b0 b1 b2 a0 a1 a2
%   e = filter_erb (b, a, fs)        % a transfer function
%   e = filter_erb ('fir', taps, fs) % FIR taps
%
% The equivalent rectangular bandwidth ERB = integral of |H(f)|^2 over 0 to fs/2 divided by
% max |H(f)|^2, of the coefficients as given: the ERB and the peak gain to 1e-9, the peak to
% 1e-9 * fs, the pole radius to 1e-6 of its distance from the unit circle (Parseval for FIR taps,
% the Schur-Cohn recursion at rising precision for IIR filters). A struct of erb_hz, peak_hz,
% peak_gain (|H| at the peak), bandwidth_3db_hz, stable (logical) and pole_radius (the largest).
% Errors bandcalc:unstable for an unstable filter (it has no ERB), bandcalc:badFilter for
% coefficients that are not finite, a0 of 0, a filter that is 0 everywhere or one too
% ill-conditioned to measure, bandcalc:badArgument for sparse or complex input.
%
% Example:
%   e = filter_erb (ones (1, 4) / 4, 1, 8000);
%   e.erb_hz                                % 1000: fs / (2 N) for an N-tap moving average
%
% See also erb_gammatone, erb_filterbank.
  if nargin == 2
    e = bandcalc_call ('filter_erb', 'filter_erb', 0, double (varargin{1}), [], varargin{2});
  elseif nargin == 3 && strcmp (bandcalc_text (varargin{1}), 'fir')
    e = bandcalc_call ('filter_erb', 'filter_erb', 2, double (varargin{2}), [], varargin{3});
  elseif nargin == 3
    e = bandcalc_call ('filter_erb', 'filter_erb', 1, double (varargin{1}), ...
                       double (varargin{2}), varargin{3});
  else
    error ('bandcalc:badArgument', ...
           'filter_erb: give (sos, fs), (b, a, fs) or (''fir'', taps, fs)');
  end
end

%!test
%! e = filter_erb (ones (1, 4) / 4, 1, 8000);
%! assert (e.erb_hz, 1000, 1e-9);
%! e = filter_erb ('fir', ones (1, 4) / 4, 8000);
%! assert (e.erb_hz, 1000, 1e-9);
%! assert (e.stable);
%!test
%! a = 0.9;
%! e = filter_erb ([1 - a, 0, 0, 1, -a, 0], 16000);
%! assert (e.erb_hz, 8000 * (1 - a) / (1 + a), 1e-9 * 421);
%! assert (e.peak_hz, 0);
%!error id=bandcalc:unstable filter_erb (1, [1 -1.5], 8000)
%!error <rows of six> filter_erb ([1 0 0], 8000)
%!error <not sparse> filter_erb ('fir', sparse (1, 100, 1), 8000)
%!error <not sparse> filter_erb (sparse ([1 0 0 1 -0.5 0]), 16000)
%!error <not sparse> filter_erb (sparse ([1 0]), [1 -0.5], 16000)
