// The plain way to write the frequency dialogue, for comparison: scanf to read, printf to write,
// the same conversions.
#include <cstdio>

#include "bandcalc/erb.h"

int main()
{
    const erb::ErbConstants constants = erb::makeErbConstants();
    erb::ErbValues v{};
    std::fputs("bandcalc [-n] [-e]\n\n", stderr);
    for (;;) {
        std::fputs("Frequency, Hz (0 to finish) ", stderr);
        if (std::scanf("%f", &v.freqHz) != 1 || !(v.freqHz > 0.0F)) {
            break;
        }
        erb::fromFrequency(v, constants);
        std::printf("Frequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f\n",
                    static_cast<double>(v.freqHz), static_cast<double>(v.p),
                    static_cast<double>(v.ERBwidth), static_cast<double>(v.ErbNo));
    }
    return 0;
}
