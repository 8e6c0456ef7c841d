// The profiles other than the library's own: their conversions, correctly rounded, and the limits
// of their scales. Internal to the library.
#ifndef BANDCALC_ERB_PROFILES_H
#define BANDCALC_ERB_PROFILES_H

#include <cstddef>
#include <cstring>

#include "bandcalc/erb.h"

namespace erb::profiles {

// The conversion of kind of typed in profile (not Profile::bandcalc): each field the float nearest
// the exact value of the profile's formulas at typed, the field typed left as it is.
ErbValues exactValues(Profile profile, Kind kind, float typed);
// One field of it (0 to 4, in the order of ErbValues), worked out alone where it can be.
float exactField(Profile profile, Kind kind, int field, float typed);
// The field of each of the n values typed that a vector path decides, into out, done[i] set for
// each (the others left to exactField); only values between low and high. False where no vector
// path serves the profile, kind and field here (done then not written).
bool vectorField(Profile profile, Kind kind, int field, const float* typed, float* out,
                 unsigned char* done, std::size_t n, float low, float high);

// A row of a spacing between two ends low and high of kind: the ERB number
// (weightLow e(low) + weightHigh e(high) + steps) / divisor, of the exact ERB numbers of the ends
// (a row of a spacing by count is ((count - 1 - i) e(low) + i e(high)) / (count - 1), one of a
// spacing by step (e(low) + i step) / 1). The weights, steps and divisor are exact in double.
struct Spot {
    Kind kind;
    float low;
    float high;
    double weightLow;
    double weightHigh;
    double steps;
    double divisor;
};

// The values at that ERB number in profile, each the float nearest its exact value.
ErbValues spacedValues(Profile profile, const Spot& spot);

// The most steps of step from the exact ERB number of low that do not pass that of high:
// floor((e(high) - e(low)) / step), exactly.
double stepsWithin(Profile profile, Kind kind, float low, float high, float step);

// The lowest float of kind on profile's scale, and the highest (infinity where only the range of
// a float ends it). Profile::bandcalc's are those of the default constants.
float lowest(Profile profile, Kind kind);
float highest(Profile profile, Kind kind);

// A field near 0 where the profile's number is K ln(1 + L0 x (1 - ...)) with K and L0 rational
// (slaney, ltfat, voicebox): there the field (0 to 4, in the order of ErbValues' fields) of the
// value x of kind is L x (1 + c x + ...), L = product(above) / product(below) of integers (the
// printed decimals' numerators and denominators), and side the sign of c: where L x is exactly a
// point halfway between two floats, the field lies on that side of it. False where there is none.
struct Leading {
    double above[5];
    double below[5];
    int side;
};
bool leadingTerm(Profile profile, Kind kind, int field, Leading& leading);

// In double precision: each field the double nearest the exact value of the profile's formulas
// with their decimal constants (the library's own profile too: c1 = 24.673, c2 = 4.37,
// c3 = 2302.6 / (c1 c2)), ties to even; the field typed left as it is. An ERB number or width at
// its lowest, where that double lies below the value at 0 Hz, stands for 0 Hz.
ErbValues64 valuesInDouble(Profile profile, Kind kind, double typed);
// One field of them (0 to 4, in the order of ErbValues64), worked out alone.
double fieldInDouble(Profile profile, Kind kind, int field, double typed);
// The field of each of the n values typed that a vector path decides, into out, done[i] set for
// each (the others left to fieldInDouble); only values between low and high. False where no
// vector path serves the profile, kind and field here (done then not written).
bool vectorFieldInDouble(Profile profile, Kind kind, int field, const double* typed, double* out,
                         unsigned char* done, std::size_t n, double low, double high);
// For the proofs: the value (hi + lo) and absolute bound (err) of a frequency's ERB number or
// width (field) that the vector path's own kernel works out for each of n values typed (floats:
// the single-precision arrays' kernel, given floats as doubles), and whether it takes each
// (taken: not the last few that fill no lanes); false where no such kernel serves here.
bool vectorBounds(Profile profile, int field, bool floats, const double* typed, double* hi,
                  double* lo, double* err, unsigned char* taken, std::size_t n);
// For the proofs: the vector path's own kernels on four lanes (lanes 4) or on the widest the
// processor has (0); returns the width they now run on, 0 where there is no vector path.
int chooseVectorLanes(int lanes);

// The first index from `from` on, below n, whose done[i] is 0: the next value the vector path
// left; n where there is none.
inline std::size_t nextLeft(const unsigned char* done, std::size_t from, std::size_t n)
{
    const void* next = from < n ? std::memchr(done + from, 0, n - from) : nullptr;
    return next == nullptr
               ? n
               : static_cast<std::size_t>(static_cast<const unsigned char*>(next) - done);
}

// Whether this processor takes the vector kernels (AVX2 and FMA, in a build that has them).
bool haveVectorKernels();
// The library's own arithmetic's ERB number (number true) or width of frequencies in single
// precision, with constants each from 1e-6 to 1e6, on the vector kernels: out[i] the scalar
// code's float where done[i] is set, typed[i] kept elsewhere. Only where haveVectorKernels().
void ownField(bool number, const ErbConstants& constants, const float* typed, float* out,
              unsigned char* done, std::size_t n);
double lowestInDouble(Profile profile, Kind kind);
double highestInDouble(Profile profile, Kind kind);

// How valuesInDouble decided a conversion's fields, for the proof that scans them.
struct DoubleTrace {
    int accurateFields = 0; // fields the accurate path worked out
    int mostBits = 0;       // the most bits any of them needed (0: none did)
    int exactSides = 0;     // fields decided at a midpoint by an exact sign
    int undecided = 0;      // fields that 4096 bits did not decide (none is known)
};
ErbValues64 valuesInDouble(Profile profile, Kind kind, double typed, DoubleTrace& trace);

} // namespace erb::profiles

#endif
