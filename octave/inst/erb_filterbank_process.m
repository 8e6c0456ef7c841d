function [y, state] = erb_filterbank_process (bank, x, state)
% ERB_FILTERBANK_PROCESS  A signal through a filterbank, block by block, its state carried on.
%
%   y = erb_filterbank_process (bank, x)
%   [y, state] = erb_filterbank_process (bank, x, state)
%
% Runs the samples of the vector x through every channel of bank (erb_filterbank's sections, or
% its analytic struct): y is channels x samples, of x's class (single in, single out; double in,
% double out), complex for the analytic bank (its real part the band signal, its magnitude the
% envelope). The arithmetic is double whatever x is, as the bandcalc library's bank runs it, so
% that a signal cut into blocks, each given the state the call before returned, gives the same
% bits as the whole. state is a struct of doubles that the caller keeps (no handle: clear mex
% does not lose it); [] or no state is silence. This is the way to filter without Octave's
% signal package, whose sosfilt the sections also suit.
%
% Example:
%   bank = erb_filterbank (100, 6000, 16, 16000);
%   [y1, s] = erb_filterbank_process (bank, x(1:8000));
%   [y2, s] = erb_filterbank_process (bank, x(8001:end), s);   % [y1 y2] is the whole x's
%
% See also erb_filterbank, erb_cochleagram, erb_resynthesize.
  if nargin < 2
    bandcalc_usage ('erb_filterbank_process', '[y, state] = erb_filterbank_process (bank, x[, state])');
  end
  z = [];
  key = -1;
  if nargin > 2 && ~ isempty (state)
    if ~ isstruct (state) || ~ isfield (state, 'z') || ~ isfield (state, 'key')
      error ('bandcalc:badArgument', ...
             'erb_filterbank_process: state must be the struct a call before returned, or []');
    end
    z = state.z;
    key = state.key;
  end
  [y, z, key] = bandcalc_call ('erb_filterbank_process', 'process', bank, x, z, key);
  state = struct ('z', z, 'key', key);
end

%!shared bank, x
%! bank = erb_filterbank (100, 6000, 6, 16000);
%! x = sin (2 * pi * 1000 * (0:1999) / 16000) + 0.1 * cos ((0:1999) .^ 1.5 / 300);
%!test
%! % cut into blocks, each given the state before: the same bits as the whole
%! whole = erb_filterbank_process (bank, x);
%! [a, s] = erb_filterbank_process (bank, x(1:1));
%! [b, s] = erb_filterbank_process (bank, x(2:777), s);
%! clear bandcalc_mex  % the state is the caller's: nothing kept in the gateway is needed
%! [c, s] = erb_filterbank_process (bank, x(778:end), s);
%! assert (isequal ([a b c], whole));
%! assert (size (whole), [6 2000]);
%!test
%! % each channel is its sections one after the other, as Octave's filter runs them
%! y = erb_filterbank_process (bank, x);
%! for c = 1:6
%!   want = x;
%!   for k = 1:4
%!     s = squeeze (bank(c, k, :));
%!     want = filter (s(1:3), s(4:6), want);
%!   end
%!   assert (y(c, :), want, 1e-12 * max (abs (want)));
%! end
%!test
%! % single in, single out; the arithmetic double, so the same as double in, rounded
%! ys = erb_filterbank_process (bank, single (x));
%! assert (class (ys), 'single');
%! assert (ys, single (erb_filterbank_process (bank, double (single (x)))));
%!test
%! % a tone lights its channel; the analytic bank's magnitude is its envelope
%! a = erb_filterbank (100, 6000, 6, 16000, 4, 'analytic', true);
%! v = erb_space (100, 6000, 6);
%! tone = sin (2 * pi * double (v.frequency_hz(4)) * (0:3999) / 16000);
%! y = erb_filterbank_process (a, tone);
%! assert (iscomplex (y));
%! [~, loudest] = max (mean (abs (y(:, 2001:end)), 2));
%! assert (loudest, 4);
%! assert (mean (abs (y(4, 2001:end))), 1, 0.02);
%! [y1, s] = erb_filterbank_process (a, tone(1:1500));
%! y2 = erb_filterbank_process (a, tone(1501:end), s);
%! assert (isequal ([y1 y2], y));
%!test
%! [~, other] = erb_filterbank_process (erb_filterbank (100, 6000, 5, 16000), x);
%! fail ('erb_filterbank_process (bank, x, other)', 'state is not this bank''s');
%!error <state must be the struct> erb_filterbank_process (bank, x, 3)
%!error <x must be a vector of real samples> erb_filterbank_process (bank, ones (2, 2))
%!error <erb_filterbank_process: usage> erb_filterbank_process (bank)
