// Checks the profiles' conversions on every float against the exact values of their formulas:
// for each profile but the library's own, each kind and each of the 2^32 bit patterns on that
// profile's scale (or every Nth, with --every N), each field of erb::onScale's values must be the
// float nearest the exact value, ties to even. The exact value comes from the formulas written
// here anew, as their sources print them: first in long double, with a bound on its error from
// the conditioning of each step; where that bound leaves the float in doubt, in MPFR at 128 bits
// and, where that too is in doubt, at 256 and 512. Also checks each scale's limits against MPFR,
// and the rows of a sample of spacings (150 a profile; 3000 in a full run), by count and by step,
// against the exact values at their exact ERB numbers, with the count of each spacing by step.
// Prints per profile and kind the count checked, how many MPFR decided, the differences (the
// first few shown) and the floats no precision decided; exits 1 on any difference.
//
//   prove-profiles [--every N] [PROFILE...]
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bandcalc/erb.h"
#include "every-float.h"
#include "formulas.h"

namespace {

using namespace formulas;

// Where the exact value lies against the float r: inside the interval that rounds to r, outside
// it, or not decided by the bound.
enum class Verdict { inside, outside, open };

// The ends of the interval of reals that round to r (ties to even: an end belongs to it when r's
// last bit is 0), as long doubles, which hold them exactly.
struct Interval {
    long double low, high;
    bool closed;
};

Interval roundingInterval(float r)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const bool closed = (std::bit_cast<std::uint32_t>(r) & 1U) == 0;
    if (std::isinf(r)) {
        const long double boundary = std::ldexp(2.0L - std::ldexp(1.0L, -24), 127);
        return r > 0 ? Interval{boundary, std::numeric_limits<long double>::infinity(), false}
                     : Interval{-std::numeric_limits<long double>::infinity(), -boundary, false};
    }
    const auto mid = [](float a, float b) {
        if (std::isinf(b)) {
            return std::copysign(std::ldexp(2.0L - std::ldexp(1.0L, -24), 127), b);
        }
        return (static_cast<long double>(a) + static_cast<long double>(b)) / 2.0L;
    };
    return {mid(r, std::nextafter(r, -inf)), mid(r, std::nextafter(r, inf)), closed};
}

Verdict judgeLongDouble(long double y, long double bound, float r)
{
    const Interval i = roundingInterval(r);
    if (y - bound > i.low && y + bound < i.high) {
        return Verdict::inside;
    }
    if (y + bound < i.low || y - bound > i.high) {
        return Verdict::outside;
    }
    return Verdict::open;
}

Verdict judgeBig(const Big& y, long double growth, float r)
{
    if (mpfr_inf_p(y.x) != 0) {
        // Past even MPFR's range of exponents: so far past a float's that it rounds to infinity.
        return std::isinf(r) && (mpfr_sgn(y.x) > 0) == (r > 0.0F) ? Verdict::inside
                                                                  : Verdict::outside;
    }
    const Interval i = roundingInterval(r);
    // A bound of 2^(16 - precision) relative, grown by the conditioning.
    Big bound;
    mpfr_abs(bound.x, y.x, MPFR_RNDU);
    mpfr_mul_d(bound.x, bound.x, static_cast<double>(growth) * 0x1p16, MPFR_RNDU);
    mpfr_mul_2si(bound.x, bound.x, -precision, MPFR_RNDU);
    Big low;
    Big high;
    mpfr_sub(low.x, y.x, bound.x, MPFR_RNDD);
    mpfr_add(high.x, y.x, bound.x, MPFR_RNDU);
    // An exact value (0), or one on an end at the highest precision, which only a value that
    // is exactly there can be.
    const bool onEnd =
        precision >= 512 && (mpfr_cmp_ld(y.x, i.low) == 0 || mpfr_cmp_ld(y.x, i.high) == 0);
    if (mpfr_zero_p(bound.x) != 0 || onEnd) {
        // An exact value: on an end, the tie goes to the even float.
        const int lowSide = mpfr_cmp_ld(y.x, i.low);
        const int highSide = mpfr_cmp_ld(y.x, i.high);
        const bool inside = (lowSide > 0 || (lowSide == 0 && i.closed))
                            && (highSide < 0 || (highSide == 0 && i.closed));
        return inside ? Verdict::inside : Verdict::outside;
    }
    if (mpfr_cmp_ld(low.x, i.low) > 0 && mpfr_cmp_ld(high.x, i.high) < 0) {
        return Verdict::inside;
    }
    if (mpfr_cmp_ld(high.x, i.low) < 0 || mpfr_cmp_ld(low.x, i.high) > 0) {
        return Verdict::outside;
    }
    return Verdict::open;
}

struct Tally {
    std::uint64_t checked = 0;
    std::uint64_t byMpfr = 0;
    std::uint64_t differences = 0;
    std::uint64_t undecided = 0;
    std::uint64_t inRationals = 0;
};

std::mutex printing;

void report(const char* what, erb::Profile profile, erb::Kind kind, float typed, int field,
            float got)
{
    static int shown = 0;
    const std::lock_guard<std::mutex> lock(printing);
    if (++shown <= 20) {
        static const char* const names[] = {"freqHz", "freqkHz", "ErbNo", "ERBwidth", "p"};
        std::printf("  %s: %s kind %d typed %.9g (%a): %s = %.9g (%a)\n", what,
                    erb::profileName(profile), static_cast<int>(kind), static_cast<double>(typed),
                    static_cast<double>(typed), names[field], static_cast<double>(got),
                    static_cast<double>(got));
    }
}

// One field of one value: the long double evaluation first, MPFR where it leaves it open.
void checkField(const Formulas<long double>& quick, const Worked<long double>& first,
                erb::Kind kind, float typed, int field, float got, Tally& tally)
{
    // Long double's own steps: 2^-64 each, a few ulp for the maths library's functions, a margin
    // of 2^8 over them, grown by the conditioning.
    const long double bound =
        magnitude(first.value) * std::ldexp(1.0L, -56) * first.growth + std::ldexp(1.0L, -16000);
    Verdict verdict = Verdict::open;
    if (std::isfinite(first.growth) && std::isfinite(first.value)) {
        verdict = judgeLongDouble(first.value, bound, got);
    } else if (std::isinf(first.value) && std::isfinite(first.growth)
               && static_cast<long double>(got) == first.value) {
        // Past long double's range, within a bound of 2^-56 grown by a finite factor: so far
        // past a float's that it rounds to infinity.
        verdict = Verdict::inside;
    }
    if (verdict == Verdict::open) {
        ++tally.byMpfr;
        for (mpfr_prec_t bits : {128, 256, 512}) {
            precision = bits;
            const Formulas<Big> exact{quick.profile};
            const Fields<Big> all = exact.of(kind, static_cast<double>(typed));
            const Worked<Big>* const fields[] = {&all.freqHz, &all.freqkHz, &all.ErbNo,
                                                 &all.ERBwidth, &all.p};
            const long double growth = std::isfinite(first.growth) ? first.growth : 1e30L;
            verdict = judgeBig(fields[field]->value, growth, got);
            if (verdict != Verdict::open) {
                break;
            }
        }
        precision = 128;
        if (verdict == Verdict::open && std::isfinite(got)) {
            // A rational field at or by an end: decided in rationals.
            const Interval i = roundingInterval(got);
            const auto sideOf = [&](long double end) {
                Q m;
                mpq_set_d(m.q, static_cast<double>(end));
                return exactSide(quick.profile, kind, field, static_cast<double>(typed), m.q);
            };
            const int low = sideOf(i.low);
            const int high = sideOf(i.high);
            if (low != 2 && high != 2) {
                ++tally.inRationals;
                const bool inside =
                    (low > 0 || (low == 0 && i.closed)) && (high < 0 || (high == 0 && i.closed));
                verdict = inside ? Verdict::inside : Verdict::outside;
            }
        }
    }
    if (got == 0.0F && std::signbit(got) && !(first.value < 0.0L)) {
        verdict = Verdict::outside; // a zero of the wrong sign
    }
    if (verdict == Verdict::outside) {
        ++tally.differences;
        report("difference", quick.profile, kind, typed, field, got);
    } else if (verdict == Verdict::open) {
        ++tally.undecided;
        report("undecided", quick.profile, kind, typed, field, got);
    }
}

void checkValue(const Formulas<long double>& quick, erb::Kind kind, float typed, Tally& tally)
{
    erb::ErbValues v{};
    const erb::Status status = erb::onScale(kind, typed, v, quick.profile);
    if (status != erb::Status::ok && status != erb::Status::beyondScale) {
        return; // outside the scale's limits, checked apart
    }
    const float at = typed == 0.0F ? 0.0F : typed;
    const Fields<long double> first = quick.of(kind, static_cast<double>(at));
    if (kind != erb::Kind::frequency && typed == erb::lowestOf(kind, quick.profile)
        && first.freqHz.value < 0.0L) {
        ++tally.checked; // the lowest, below the exact value at 0 Hz, is 0 Hz: checkLimits
        return;
    }
    const Worked<long double>* const fields[] = {&first.freqHz, &first.freqkHz, &first.ErbNo,
                                                 &first.ERBwidth, &first.p};
    const float got[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    const int given = kind == erb::Kind::frequency ? 0 : kind == erb::Kind::erbNumber ? 2 : 3;
    for (int field = 0; field < 5; ++field) {
        // Off the scale at the end of the float range (a field infinite) only the infinite fields
        // are defined: each must be what the exact value rounds to.
        const bool defined = status == erb::Status::ok || std::isinf(got[field]);
        if (field != given && defined) {
            checkField(quick, *fields[field], kind, at, field, got[field], tally);
        }
    }
    ++tally.checked;
}

// The limits: the lowest float is the float nearest the exact value at 0 Hz, what the conversion
// of 0 Hz gives, and where it lies below the exact value its row is that of 0 Hz; the highest
// below the ERB number no frequency reaches and the one above it at or over.
int checkLimits(erb::Profile profile)
{
    precision = 256;
    const Formulas<Big> exact{profile};
    int wrong = 0;
    const auto expect = [&](bool ok, const char* what) {
        if (!ok) {
            std::printf("  limit wrong: %s %s\n", erb::profileName(profile), what);
            ++wrong;
        }
    };
    const Fields<Big> atZero = exact.of(erb::Kind::frequency, 0.0);
    for (erb::Kind kind : {erb::Kind::erbNumber, erb::Kind::erbWidth}) {
        const Big& limit =
            kind == erb::Kind::erbNumber ? atZero.ErbNo.value : atZero.ERBwidth.value;
        const float lowest = erb::lowestOf(kind, profile);
        expect(mpfr_get_flt(limit.x, MPFR_RNDN) == lowest, "lowest not the nearest float");
        if (mpfr_cmp_d(limit.x, static_cast<double>(lowest)) > 0) {
            erb::ErbValues v{};
            expect(erb::onScale(kind, lowest, v, profile) == erb::Status::ok && v.freqHz == 0.0F,
                   "lowest, below the exact limit, not 0 Hz");
        }
    }
    expect(erb::lowestOf(erb::Kind::frequency, profile) == 0.0F, "lowest frequency");
    const float highest = erb::highestOf(erb::Kind::erbNumber, profile);
    if (exact.quadratic()) {
        // As f grows without end the ERB number goes to the limit.
        Big top;
        if (profile == erb::Profile::voicebox) {
            top = Big("11.17268") * log1p(Big("46.06538"));
        } else {
            top = Big("43");
        }
        const float above = std::nextafter(highest, std::numeric_limits<float>::infinity());
        expect(mpfr_cmp_d(top.x, static_cast<double>(highest)) > 0, "highest not below the limit");
        expect(mpfr_cmp_d(top.x, static_cast<double>(above)) <= 0, "the float above below it");
    } else {
        expect(std::isinf(highest), "highest not infinite");
    }
    precision = 128;
    return wrong;
}

// Spacings: rows between the ends of a sample of spacings, by count and by step, each field
// against the exact value at the exact ERB number of the row, ((count - 1 - i) e(low) +
// i e(high)) / (count - 1) or e(low) + i step, in MPFR. Returns the differences.
int checkSpacings(erb::Profile profile, int spacings)
{
    std::mt19937 random(static_cast<unsigned>(profile) * 7919U + 1U);
    int differences = 0;
    int checked = 0;
    const bool limited = profile == erb::Profile::mooreGlasberg1983
                         || profile == erb::Profile::praat || profile == erb::Profile::voicebox;
    for (int s = 0; s < spacings; ++s) {
        const auto kind = static_cast<erb::Kind>(s % 3);
        // Ends from the bottom of each kind's scale up: frequencies to 20 kHz, ERB numbers to 40,
        // widths to 3 kHz; log-uniform, so that small ones come up too.
        const double top[] = {20000.0, limited ? 42.0 : 40.0, 3000.0};
        const double bottom = std::max(1e-6, static_cast<double>(erb::lowestOf(kind, profile)));
        std::uniform_real_distribution<double> share(0.0, 1.0);
        const auto at = [&] {
            return static_cast<float>(bottom * std::pow(top[s % 3] / bottom, share(random)));
        };
        float low = at();
        float high = at();
        if (!(low < high)) {
            std::swap(low, high);
        }
        if (!(low < high)) {
            continue;
        }
        const bool byCount = s % 2 == 0;
        const std::size_t count = 2 + random() % 200;
        const float step = static_cast<float>(0.01 + 3.0 * share(random));
        std::vector<erb::ErbValues> rows(count);
        std::size_t made = count;
        const erb::Status status =
            byCount ? erb::spaceByCount(kind, low, high, rows, profile)
                    : erb::spaceByStep(kind, low, high, step, rows, made, profile);
        if (status == erb::Status::tooFewRows) {
            continue; // more steps than the rows given: another spacing
        }
        if (status != erb::Status::ok) {
            std::printf("  spacing refused: %s kind %d %.9g %.9g\n", erb::profileName(profile),
                        static_cast<int>(kind), static_cast<double>(low),
                        static_cast<double>(high));
            ++differences;
            continue;
        }
        if (!byCount) {
            // The count: the last row's ERB number does not pass high's, the next one's would.
            precision = 512;
            const Formulas<Big> exact{profile};
            const auto numberOf = [&](float end) {
                const Big x(static_cast<long double>(end));
                return kind == erb::Kind::frequency ? exact.erbNumber({x, 1.0L}).value
                       : kind == erb::Kind::erbNumber
                           ? x
                           : exact.erbNumber(exact.fromErbWidth(x)).value;
            };
            const Big span = numberOf(high) - numberOf(low);
            const Big lastSteps =
                Big(static_cast<long double>(made - 1)) * Big(static_cast<long double>(step));
            const Big nextSteps =
                Big(static_cast<long double>(made)) * Big(static_cast<long double>(step));
            if (mpfr_cmp(lastSteps.x, span.x) > 0 || mpfr_cmp(nextSteps.x, span.x) <= 0) {
                ++differences;
                std::printf("  step count: %s kind %d %.9g %.9g step %.9g: %zu rows\n",
                            erb::profileName(profile), static_cast<int>(kind),
                            static_cast<double>(low), static_cast<double>(high),
                            static_cast<double>(step), made);
            }
        }
        for (std::size_t i = 1; i < made; ++i) {
            if (byCount && i + 1 == made) {
                break; // the last row is high's own conversion
            }
            for (mpfr_prec_t bits : {256, 512}) {
                precision = bits;
                const Formulas<Big> exact{profile};
                const auto endNumber = [&](float end) {
                    const Big x(static_cast<long double>(end));
                    switch (kind) {
                    case erb::Kind::frequency:
                        return exact.erbNumber({x, 1.0L}).value;
                    case erb::Kind::erbNumber:
                        return x;
                    case erb::Kind::erbWidth:
                        break;
                    }
                    return exact.erbNumber(exact.fromErbWidth(x)).value;
                };
                const Big eLow = endNumber(low);
                Big e;
                if (byCount) {
                    const Big last(static_cast<long double>(made - 1));
                    const Big row(static_cast<long double>(i));
                    e = ((last - row) * eLow + row * endNumber(high)) / last;
                } else {
                    e = eLow
                        + Big(static_cast<long double>(i)) * Big(static_cast<long double>(step));
                }
                const Worked<Big> freq = exact.fromErbNumber(e);
                const Worked<Big> width = exact.width(freq);
                const Big kHz = freq.value / Big("1000");
                const Big p = Big("4") * freq.value / width.value;
                const Big* const fields[] = {&freq.value, &kHz, &e, &width.value, &p};
                const float got[] = {rows[i].freqHz, rows[i].freqkHz, rows[i].ErbNo,
                                     rows[i].ERBwidth, rows[i].p};
                bool open = false;
                bool wrong = false;
                for (int field = 0; field < 5; ++field) {
                    const Verdict v = judgeBig(*fields[field], 1e6L, got[field]);
                    open = open || v == Verdict::open;
                    wrong = wrong || v == Verdict::outside;
                }
                if (wrong || (open && bits == 512)) {
                    ++differences;
                    if (differences <= 10) {
                        std::printf("  spacing row: %s kind %d %s %.9g %.9g row %zu: %s\n",
                                    erb::profileName(profile), static_cast<int>(kind),
                                    byCount ? "count" : "step", static_cast<double>(low),
                                    static_cast<double>(high), i, wrong ? "differs" : "undecided");
                    }
                }
                if (!open || wrong) {
                    break;
                }
            }
            ++checked;
        }
    }
    precision = 128;
    std::printf("%s, spacings: checked %d rows of %d spacings, %d differences\n",
                erb::profileName(profile), checked, spacings, differences);
    return differences;
}

} // namespace

int main(int argc, char** argv)
{
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_set_emin(mpfr_get_emin_min());
    std::uint64_t every = 1;
    std::vector<erb::Profile> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        erb::Profile p{};
        if (arg == "--every" && i + 1 < argc) {
            every = std::max<std::uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
        } else if (erb::profileNamed(arg, p) && p != erb::Profile::bandcalc) {
            chosen.push_back(p);
        } else {
            std::fprintf(stderr, "usage: prove-profiles [--every N] [PROFILE...]\n");
            return 2;
        }
    }
    if (chosen.empty()) {
        for (int i = 1; i < erb::profileCount; ++i) {
            chosen.push_back(static_cast<erb::Profile>(i));
        }
    }
    std::uint64_t bad = 0;
    for (erb::Profile profile : chosen) {
        bad += static_cast<std::uint64_t>(checkLimits(profile));
        bad += static_cast<std::uint64_t>(checkSpacings(profile, every == 1 ? 3000 : 150));
        for (erb::Kind kind : {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
            std::atomic<std::uint64_t> byMpfr{0};
            std::atomic<std::uint64_t> undecided{0};
            std::atomic<std::uint64_t> inRationals{0};
            char what[96];
            static const char* const kinds[] = {"frequencies", "ERB numbers", "ERB widths"};
            std::snprintf(what, sizeof what, "%s, %s: ", erb::profileName(profile),
                          kinds[static_cast<int>(kind)]);
            const Formulas<long double> quick{profile};
            bad += proofs::checkEveryFloat(what, every, [&](unsigned t, unsigned threads) {
                Tally tally;
                for (std::uint64_t bits = t * every; bits < proofs::floatPatterns;
                     bits += static_cast<std::uint64_t>(threads) * every) {
                    const auto typed = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
                    checkValue(quick, kind, typed, tally);
                }
                mpfr_free_cache(); // this thread's constants (ln 2 and the like), kept by MPFR
                byMpfr += tally.byMpfr;
                undecided += tally.undecided;
                inRationals += tally.inRationals;
                return proofs::Count{tally.checked, tally.differences};
            });
            std::printf(
                "  (%llu fields decided by MPFR, %llu of them in rationals, %llu by none)\n",
                static_cast<unsigned long long>(byMpfr.load()),
                static_cast<unsigned long long>(inRationals.load()),
                static_cast<unsigned long long>(undecided.load()));
            bad += undecided.load();
        }
    }
    mpfr_free_cache();
    return bad == 0 ? 0 : 1;
}
