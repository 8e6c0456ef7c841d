// Converts 1000 Hz with the installed conversions.
#include <bandcalc/erb.h>

#include <cstdio>

// Sets the frequency, lets the conversion fill in the same struct, then prints three of its fields
// to two decimals.
int main()
{
    erb::ErbValues values{};
    values.freqHz = 1000.0F;
    erb::fromFrequency(values, erb::makeErbConstants());
    std::printf("%.2f %.2f %.2f\n", static_cast<double>(values.p),
                static_cast<double>(values.ERBwidth), static_cast<double>(values.ErbNo));
    return 0;
}
