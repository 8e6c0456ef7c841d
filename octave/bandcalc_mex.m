% BANDCALC_MEX  The gateway of the bandcalc functions to the conversions library (a MEX file).
%
% Not for calling by hand: erb_number, erb_width, frequency_of_erb_number,
% frequency_of_erb_width, erb_values, erb_space, erb_space_by_step, erb_bands,
% erb_band_weights, erb_band_inverse, erb_gammatone, erb_filterbank, filter_erb,
% erb_filterbank_process, erb_cochleagram and erb_resynthesize call it.
