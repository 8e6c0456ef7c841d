// ERB-scale conversions: the equivalent rectangular bandwidth of the auditory filter and the
// ERB-rate scale, after Glasberg and Moore (1990), in single precision.
#ifndef BANDCALC_ERB_H
#define BANDCALC_ERB_H

namespace erb {

// The scale constants. c1 is the ERB width at 0 Hz (Hz), c2 the slope (per kHz), and c3 the factor
// of the ERB-rate scale, 2302.6 / (c1 * c2).
struct ErbConstants {
    float c1;
    float c2;
    float c3;
};

// One set of values on the scale: a conversion is given one field and fills the other four.
struct ErbValues {
    float freqHz;   // frequency, Hz
    float freqkHz;  // the same frequency, kHz
    float ErbNo;    // ERB number (position on the ERB-rate scale)
    float ERBwidth; // equivalent rectangular bandwidth, Hz
    float p;        // 4 * freqHz / ERBwidth, no unit
};

// Returns c1 = 24.673, c2 = 4.37 and c3 computed from them (about 21.355764).
ErbConstants makeErbConstants();

// Every step below computes in double precision from the stored single-precision fields and rounds
// to single precision when it stores its field; later steps read the rounded fields. None of them
// checks its input: a value outside the scale gives negative, infinite or not-a-number fields.

// From values.freqHz (Hz): fills freqkHz, ErbNo, ERBwidth and p; freqHz is left as it is.
void fromFrequency(ErbValues& values, const ErbConstants& constants);

// From values.ErbNo: fills freqHz, freqkHz, ERBwidth and p; ErbNo is left as it is.
void fromErbNumber(ErbValues& values, const ErbConstants& constants);

// From values.ERBwidth (Hz): fills freqHz, freqkHz, ErbNo and p; ERBwidth is left as it is.
// A width below c1 gives a negative frequency, p and ERB number.
void fromErbWidth(ErbValues& values, const ErbConstants& constants);

} // namespace erb

#endif
