% BANDCALC_MEX  The gateway of the bandcalc functions to the conversions library (a MEX file).
%
% Not for calling by hand: erb_number, erb_width, frequency_of_erb_number,
% frequency_of_erb_width, erb_values, erb_space and erb_space_by_step call it.
