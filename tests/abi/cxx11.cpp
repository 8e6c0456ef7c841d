// A C++11 program against bandcalc/erb_c.h alone (bandcalc/erb.h needs C++20): it builds with
// -std=c++11 -pedantic-errors, links the shared library and prints the row of 1000 Hz and the
// version loaded.
#include <cstdio>
#include <cstring>

#include <bandcalc/erb_c.h>

int main()
{
    const bandcalc_erb_constants k = bandcalc_erb_make_constants();
    bandcalc_erb_values v = {};
    v.freqHz = 1000.0F;
    if (bandcalc_erb_from_frequency(&v, &k) != BANDCALC_ERB_OK) {
        return 1;
    }
    std::printf("%s %.2f %.2f %.2f\n", bandcalc_erb_version(), static_cast<double>(v.p),
                static_cast<double>(v.ERBwidth), static_cast<double>(v.ErbNo));
    return std::strcmp(bandcalc_erb_version(), BANDCALC_ERB_VERSION_STRING) == 0 ? 0 : 1;
}
