// Checks the double-precision conversions of every profile against the exact values of their
// formulas (formulas.h, written anew from their sources, in MPFR): each field of
// valuesInDouble must be the double nearest the exact value, ties to even. The doubles cannot
// all be walked; per profile and kind this checks
//   - COUNT random values (--count, 10^8 by default): half log-uniform over the whole range of the
//     kind's scale in double (down to the least subnormal, up to the largest double or the
//     scale's highest), half log-uniform over the range people use (1 Hz to 100 kHz, its ERB
//     numbers and widths), the quadratic profiles' negative ERB numbers among them;
//   - every double within 2^EDGE ulp (--edge, 20 by default) of each spot listed below: the
//     scale's ends (0 and the least values, the largest double, the highest ERB number: the
//     inverses' pole of the quadratic profiles and voicebox) and where a formula is
//     ill-conditioned (the frequency of a width just above the least, where w - a cancels;
//     1000 Hz, an ordinary value, as a control);
// and every input whose fields the library's fast path sent on to its accurate path.
// The reference: MPFR at 256 bits with a bound grown by each step's conditioning, raised to 512,
// 1024 and 2048 bits where that bound leaves the double in doubt; a rational field at a midpoint
// in GMP's rationals. Prints per profile and kind the count checked, the differences (the first
// few shown), the share of fields the library's accurate path worked out, the most bits it
// needed, its exact sides, and the inputs MPFR left open; exits 1 on any difference.
//
//   prove-doubles [--count N] [--edge K] [--seed S] [PROFILE...]
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bandcalc/erb.h"
#include "exact/profiles.h"
#include "formulas.h"
#include "random.h"

namespace {

using namespace formulas;

constexpr double infinity = std::numeric_limits<double>::infinity();

std::uint64_t bitsOf(double x)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

enum class Verdict { inside, outside, open };

// Where y (within |y| growth 2^(16 - precision)) lies against the doubles that round to r.
Verdict judge(const Big& y, long double growth, double r)
{
    const mpfr_prec_t keep = precision;
    if (mpfr_nan_p(y.x) != 0) {
        return Verdict::outside;
    }
    // the ends of r's interval, exactly, at 64 bits
    precision = 64;
    Big low;
    Big high;
    const bool even = (bitsOf(r) & 1U) == 0;
    if (std::isinf(r)) {
        mpfr_set_d(low.x, std::numeric_limits<double>::max(), MPFR_RNDN);
        mpfr_set_d(high.x, 0x1p970, MPFR_RNDN);
        mpfr_add(low.x, low.x, high.x, MPFR_RNDN); // DBL_MAX + half its ulp
        if (r < 0) {
            mpfr_neg(low.x, low.x, MPFR_RNDN);
            mpfr_set_inf(high.x, -1);
            mpfr_swap(low.x, high.x);
        } else {
            mpfr_set_inf(high.x, 1);
        }
    } else {
        const double below = std::nextafter(r, -infinity);
        const double above = std::nextafter(r, infinity);
        mpfr_set_d(low.x, r, MPFR_RNDN);
        mpfr_set_d(high.x, std::isinf(below) ? r - (above - r) : below, MPFR_RNDN);
        mpfr_add(low.x, low.x, high.x, MPFR_RNDN);
        mpfr_div_2ui(low.x, low.x, 1, MPFR_RNDN);
        mpfr_set_d(high.x, r, MPFR_RNDN);
        Big a;
        mpfr_set_d(a.x, std::isinf(above) ? r + (r - below) : above, MPFR_RNDN);
        mpfr_add(high.x, high.x, a.x, MPFR_RNDN);
        mpfr_div_2ui(high.x, high.x, 1, MPFR_RNDN);
    }
    precision = keep;
    if (mpfr_inf_p(y.x) != 0) {
        return std::isinf(r) && (mpfr_sgn(y.x) > 0) == (r > 0) ? Verdict::inside : Verdict::outside;
    }
    Big bound;
    mpfr_abs(bound.x, y.x, MPFR_RNDU);
    mpfr_mul_d(bound.x, bound.x, static_cast<double>(growth) * 0x1p16, MPFR_RNDU);
    mpfr_mul_2si(bound.x, bound.x, -precision, MPFR_RNDU);
    Big yl;
    Big yh;
    mpfr_sub(yl.x, y.x, bound.x, MPFR_RNDD);
    mpfr_add(yh.x, y.x, bound.x, MPFR_RNDU);
    if (mpfr_zero_p(bound.x) != 0) { // an exact value: on an end, the tie goes to the even one
        const int a = mpfr_cmp(y.x, low.x);
        const int b = mpfr_cmp(y.x, high.x);
        return (a > 0 || (a == 0 && even)) && (b < 0 || (b == 0 && even)) ? Verdict::inside
                                                                          : Verdict::outside;
    }
    if (mpfr_cmp(yl.x, low.x) > 0 && mpfr_cmp(yh.x, high.x) < 0) {
        return Verdict::inside;
    }
    if (mpfr_cmp(yh.x, low.x) < 0 || mpfr_cmp(yl.x, high.x) > 0) {
        return Verdict::outside;
    }
    return Verdict::open;
}

// The exact side of a rational field against the midpoint between r and its neighbour toward
// `up`: 1 above, -1 below, 0 on it, 2 for a field that is not rational.
int sideAt(erb::Profile profile, erb::Kind kind, int field, double typed, double r, bool up)
{
    const double other = std::nextafter(r, up ? infinity : -infinity);
    if (!std::isfinite(other)) {
        return 2;
    }
    Q a;
    Q b;
    mpq_set_d(a.q, r);
    mpq_set_d(b.q, other);
    mpq_add(a.q, a.q, b.q);
    mpq_div_2exp(a.q, a.q, 1);
    return exactSide(profile, kind, field, typed, a.q);
}

struct Tally {
    std::uint64_t checked = 0;
    std::uint64_t differences = 0;
    std::uint64_t fields = 0;
    std::uint64_t accurate = 0;   // fields the library's accurate path worked out
    std::uint64_t exactSides = 0; // of them, decided at a midpoint by an exact sign
    std::uint64_t undecided = 0;  // fields the library could not decide
    std::uint64_t mpfrOpen = 0;   // fields no precision of MPFR decided
    std::uint64_t inRationals = 0;
    int mostBits = 0;
    double hardest = 0.0; // an input that needed them
    void add(const Tally& t)
    {
        if (t.mostBits > mostBits) {
            hardest = t.hardest;
        }
        checked += t.checked;
        differences += t.differences;
        fields += t.fields;
        accurate += t.accurate;
        exactSides += t.exactSides;
        undecided += t.undecided;
        mpfrOpen += t.mpfrOpen;
        inRationals += t.inRationals;
        mostBits = std::max(mostBits, t.mostBits);
    }
};

std::mutex printing;
int shown = 0;

void report(erb::Profile profile, erb::Kind kind, double typed, int field, double got,
            const Big& reference)
{
    const std::lock_guard<std::mutex> lock(printing);
    if (++shown <= 20) {
        static const char* const names[] = {"freqHz", "freqkHz", "ErbNo", "ERBwidth", "p"};
        std::printf("  difference: %s kind %d typed %.17g (%a): %s = %.17g (%a), exact %.20g\n",
                    erb::profileName(profile), static_cast<int>(kind), typed, typed, names[field],
                    got, got, mpfr_get_d(reference.x, MPFR_RNDN));
    }
}

// One input: each field of the library's conversion against MPFR.
void check(erb::Profile profile, erb::Kind kind, double typed, Tally& tally)
{
    const int given = kind == erb::Kind::frequency ? 0 : kind == erb::Kind::erbNumber ? 2 : 3;
    if (!(typed >= erb::profiles::lowestInDouble(profile, kind))
        || typed > erb::profiles::highestInDouble(profile, kind)) {
        return;
    }
    erb::profiles::DoubleTrace trace;
    const erb::ErbValues64 v = erb::profiles::valuesInDouble(profile, kind, typed, trace);
    ++tally.checked;
    tally.accurate += static_cast<std::uint64_t>(trace.accurateFields);
    tally.exactSides += static_cast<std::uint64_t>(trace.exactSides);
    tally.undecided += static_cast<std::uint64_t>(trace.undecided);
    if (trace.mostBits > tally.mostBits) {
        tally.mostBits = trace.mostBits;
        tally.hardest = typed;
    }
    const double got[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    double x = typed;
    erb::Kind asKind = kind;
    if (typed == erb::profiles::lowestInDouble(profile, kind) && kind != erb::Kind::frequency
        && got[0] == 0.0) {
        x = 0.0; // the least value stands for 0 Hz: its fields are those of 0 Hz
        asKind = erb::Kind::frequency;
    }
    const Formulas<Big> formulas{profile};
    bool open[5] = {};
    for (int field = 0; field < 5; ++field) {
        open[field] = field != given;
        tally.fields += open[field] ? 1 : 0;
    }
    for (mpfr_prec_t bits : {256, 512, 1024, 2048}) {
        precision = bits;
        Fields<Big> all = formulas.of(asKind, x);
        if (mpfr_inf_p(all.freqHz.value.x) != 0 && !formulas.quadratic()) {
            // An ERB number whose frequency is past even MPFR's exponents: p = 4 / (b + a / f)
            // is within far less than 2^-1000 of its limit 4 / b, b the width's slope.
            const Big zero(0.0L);
            const Big one(1.0L);
            const Big slope =
                formulas.width({one, 1.0L}).value - formulas.width({zero, 1.0L}).value;
            all.p = {Big("4") / slope, 2.0L};
        }
        const Worked<Big>* const fields[] = {&all.freqHz, &all.freqkHz, &all.ErbNo, &all.ERBwidth,
                                             &all.p};
        bool anyOpen = false;
        for (int field = 0; field < 5; ++field) {
            if (!open[field]) {
                continue;
            }
            const long double growth =
                std::isfinite(fields[field]->growth) ? fields[field]->growth : 1e30L;
            Verdict verdict = judge(fields[field]->value, growth, got[field]);
            if (verdict == Verdict::open && bits == 2048 && std::isfinite(got[field])) {
                const int low = sideAt(profile, asKind, field, x, got[field], false);
                const int high = sideAt(profile, asKind, field, x, got[field], true);
                if (low != 2 && high != 2) {
                    ++tally.inRationals;
                    const bool even = (bitsOf(got[field]) & 1U) == 0;
                    verdict = (low > 0 || (low == 0 && even)) && (high < 0 || (high == 0 && even))
                                  ? Verdict::inside
                                  : Verdict::outside;
                }
            }
            if (verdict == Verdict::outside) {
                ++tally.differences;
                report(profile, kind, typed, field, got[field], fields[field]->value);
            }
            open[field] = verdict == Verdict::open;
            anyOpen = anyOpen || open[field];
        }
        if (!anyOpen) {
            break;
        }
    }
    for (bool o : open) {
        tally.mpfrOpen += o ? 1 : 0;
    }
    precision = 128;
}

// The ranges a kind's random values are drawn from, whole and in use.
struct Ranges {
    double low, high;       // the scale's, in double (its least positive value up)
    double useLow, useHigh; // the range people use
};

Ranges rangesOf(erb::Profile profile, erb::Kind kind)
{
    const double most = std::numeric_limits<double>::max();
    const double top = std::min(erb::profiles::highestInDouble(profile, kind), most);
    const double least = std::max(erb::profiles::lowestInDouble(profile, kind), 0x1p-1074);
    const erb::ErbValues64 one = erb::profiles::valuesInDouble(profile, erb::Kind::frequency, 1.0);
    const erb::ErbValues64 hundred =
        erb::profiles::valuesInDouble(profile, erb::Kind::frequency, 1e5);
    switch (kind) {
    case erb::Kind::frequency:
        return {0x1p-1074, most, 1.0, 1e5};
    case erb::Kind::erbNumber:
        return {0x1p-1074, top, std::max(one.ErbNo, 0x1p-20), std::min(hundred.ErbNo, top)};
    case erb::Kind::erbWidth:
        break;
    }
    return {least, most, one.ERBwidth, hundred.ERBwidth};
}

// The spots of a kind that every double within 2^edge ulp of is checked, and which way from
// them: up (1), down (-1) or both (0).
struct Spot {
    double at;
    int way;
};

std::vector<Spot> spotsOf(erb::Profile profile, erb::Kind kind)
{
    std::vector<Spot> spots{{erb::profiles::lowestInDouble(profile, kind), 1},
                            {std::numeric_limits<double>::max(), -1}};
    const double top = erb::profiles::highestInDouble(profile, kind);
    if (std::isfinite(top)) {
        spots.push_back({top, -1}); // the inverse's pole
    }
    if (kind == erb::Kind::frequency) {
        spots.push_back({1000.0, 0});
    }
    if (kind == erb::Kind::erbNumber && erb::profiles::lowestInDouble(profile, kind) < 0.0) {
        spots.push_back({0.0, 0}); // through 0 to the negative numbers of the quadratic profiles
    }
    if (kind == erb::Kind::erbNumber && !std::isfinite(top)) {
        // where each field of an ERB number passes the largest double (the frequency, its kHz,
        // the width: found by halving on the library's own fields, only to choose the inputs)
        for (const int field : {0, 1, 3}) {
            double low = 1.0;
            double high = 1e7;
            for (int i = 0; i < 200 && std::nextafter(low, infinity) < high; ++i) {
                const double mid = low + (high - low) / 2;
                const erb::ErbValues64 v = erb::profiles::valuesInDouble(profile, kind, mid);
                const double fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
                (std::isinf(fields[field]) ? high : low) = mid;
            }
            spots.push_back({high, 0});
        }
    }
    return spots;
}

// x moved k doubles up or down (through 0 to the negative ones).
double stepped(double x, std::uint64_t k, bool up)
{
    const bool negative = std::signbit(x);
    std::uint64_t b = bitsOf(std::fabs(x));
    double out = 0.0;
    if (up == !negative) { // away from 0
        b += k;
        std::memcpy(&out, &b, sizeof out);
        return negative ? -out : out;
    }
    if (k <= b) { // toward 0, not past it
        b -= k;
        std::memcpy(&out, &b, sizeof out);
        return negative ? -out : out;
    }
    b = k - b;
    std::memcpy(&out, &b, sizeof out);
    return negative ? out : -out;
}

// The input of index i of a kind's list: the spots' neighbours, then the random values.
struct Plan {
    std::vector<Spot> spots;
    std::uint64_t perSpot;
    std::uint64_t count;
    Ranges ranges;
    double negativeLow; // the quadratic profiles' least ERB number (0 where there is none)
    std::uint64_t seed;

    std::uint64_t size() const { return spots.size() * perSpot + count; }

    double at(std::uint64_t i) const
    {
        if (i < spots.size() * perSpot) {
            const Spot& s = spots[i / perSpot];
            const std::uint64_t k = i % perSpot;
            const bool up = s.way > 0 || (s.way == 0 && (k & 1U) == 0);
            return stepped(s.at, s.way == 0 ? (k + 1) / 2 : k, up);
        }
        Random r{seed ^ (i * 0x2545f4914f6cdd1dU)};
        r.next();
        const double u = r.unit();
        if (negativeLow < 0.0 && u < 0.05) {
            return negativeLow * r.unit(); // the negative ERB numbers
        }
        return u < 0.5 ? r.between(ranges.low, ranges.high)
                       : r.between(ranges.useLow, ranges.useHigh);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t count = 100000000;
    int edge = 20;
    std::uint64_t seed = 1;
    std::vector<erb::Profile> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--count" || a == "--edge" || a == "--seed") && i + 1 < argc) {
            const std::uint64_t n = std::strtoull(argv[++i], nullptr, 10);
            if (a == "--count") {
                count = n;
            } else if (a == "--seed") {
                seed = n;
            } else {
                edge = static_cast<int>(std::min<std::uint64_t>(n, 40));
            }
        } else {
            erb::Profile p{};
            if (!erb::profileNamed(a, p)) {
                std::fprintf(
                    stderr,
                    "usage: prove-doubles [--count N] [--edge K] [--seed S] [PROFILE...]\n");
                return 2;
            }
            chosen.push_back(p);
        }
    }
    if (chosen.empty()) {
        for (int p = 0; p < erb::profileCount; ++p) {
            chosen.push_back(static_cast<erb::Profile>(p));
        }
    }
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::uint64_t differences = 0;
    for (const erb::Profile profile : chosen) {
        for (const erb::Kind kind :
             {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
            const auto start = std::chrono::steady_clock::now();
            const double least = erb::profiles::lowestInDouble(profile, kind);
            const Plan plan{spotsOf(profile, kind),
                            std::uint64_t{1} << edge,
                            count,
                            rangesOf(profile, kind),
                            kind == erb::Kind::erbNumber && least < 0.0 ? least : 0.0,
                            seed * 1000003U + static_cast<std::uint64_t>(profile) * 31U
                                + static_cast<std::uint64_t>(kind)};
            std::atomic<std::uint64_t> next{0};
            std::vector<Tally> tallies(threads);
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < threads; ++t) {
                workers.emplace_back([&, t] {
                    constexpr std::uint64_t chunk = 4096;
                    for (std::uint64_t from = next.fetch_add(chunk); from < plan.size();
                         from = next.fetch_add(chunk)) {
                        for (std::uint64_t i = from; i < std::min(from + chunk, plan.size()); ++i) {
                            check(profile, kind, plan.at(i), tallies[t]);
                        }
                    }
                    mpfr_free_cache();
                });
            }
            for (std::thread& w : workers) {
                w.join();
            }
            Tally all;
            for (const Tally& t : tallies) {
                all.add(t);
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            static const char* const kinds[] = {"frequencies", "ERB numbers", "ERB widths"};
            std::printf("%s, %s: checked %llu doubles (%llu random, 2^%d ulp about %zu spots), "
                        "%llu differences, %.0f s on %u threads\n",
                        erb::profileName(profile), kinds[static_cast<int>(kind)],
                        static_cast<unsigned long long>(all.checked),
                        static_cast<unsigned long long>(count), edge, plan.spots.size(),
                        static_cast<unsigned long long>(all.differences), seconds, threads);
            std::printf("  fields: %llu; the accurate path worked out %llu (%.2g %%), the most "
                        "bits %d (%a), %llu by an exact side; undecided %llu; MPFR left open %llu "
                        "(%llu in rationals)\n",
                        static_cast<unsigned long long>(all.fields),
                        static_cast<unsigned long long>(all.accurate),
                        all.fields > 0 ? 100.0 * static_cast<double>(all.accurate)
                                             / static_cast<double>(all.fields)
                                       : 0.0,
                        all.mostBits, all.hardest, static_cast<unsigned long long>(all.exactSides),
                        static_cast<unsigned long long>(all.undecided),
                        static_cast<unsigned long long>(all.mpfrOpen),
                        static_cast<unsigned long long>(all.inRationals));
            std::fflush(stdout);
            differences += all.differences + all.undecided + all.mpfrOpen;
        }
    }
    return differences == 0 ? 0 : 1;
}
