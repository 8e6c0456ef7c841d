function text = bandcalc_text (value)
% A name as the functions take it: MATLAB's strings ("ltfat") as the character arrays that
% Octave's double-quoted text already is ('ltfat'); anything else as it is, for the caller's check.
  if exist ('isstring') && isstring (value) && isscalar (value)
    text = char (value);
  else
    text = value;
  end
end
