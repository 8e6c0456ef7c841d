// A filterbank that runs sound: a signal through many filters at once, in blocks, its state
// carried from one block to the next (since 1.3).
//
// A bank is made from a gammatone design (the channels of gammatoneBank, or their analytic form
// below) or from the caller's second-order sections, each channel its own count of them and each
// measured as sectionsErb measures it (an unstable channel is refused, with its pole radius). It
// filters in double whatever the samples are: float coefficients and state are not good enough
// for the low channels at high sample rates. Each section runs in transposed direct form II,
//   y = b0·x + s1,  s1 = (b1·x − a1·y) + s2,  s2 = b2·x − a2·y
// (scipy's sosfilt's order; a0 divided out first where it is not 1), each operation rounded on its
// own (no multiply-add is fused); where a group of four channels has only all-pole sections
// (b1 = b2 = 0, as the designs have), in direct form, its chain from one sample to the next one
// multiply and one add long,
//   y = (b0·x + s2) − a1·y1,  s2 = −a2·y1,  y1 = y   (y1 the output before, s2 the term of the
//   one before that).
// So the output is the same to the bit however the signal is cut into blocks (blocks of one
// sample included), whichever path runs (the scalar one everywhere, the AVX2 one where the
// processor has it, WebAssembly's SIMD in the npm package's module), on however many threads,
// and on every platform whose doubles are IEEE's.
//
// The analytic form: each channel a cascade of order alike one-pole complex sections,
// H(z) = g / (1 − p·z⁻¹)^order, p = r·e^{iθ}, θ = 2π·fc/fs, whose response has one side: its
// output's real part is a band signal and its magnitude the envelope. Its ERB, that of a complex
// filter, is ∫|H|² over −fs/2 to fs/2 divided by the peak |H|² (the peak at θ exactly), in closed
// form for this filter (complexPoleErb below); r is solved for so that it is the profile's ERB at
// fc to 1e-9, and g = 2·(1 − r)^order, so that the real part's gain at fc is about 1 (as the real
// design's) and the magnitude follows a tone's amplitude.
//
// Output: channel-major rows, channel c's samples at out[c·stride] on (scipy's layout, with a
// stride so that a caller's array fits: at least the samples, or twice them for an analytic bank,
// whose rows hold (real, imaginary) pairs).
#ifndef BANDCALC_BANK_H
#define BANDCALC_BANK_H

#include <cstddef>
#include <span>

#include "bandcalc/erb.h"
#include "bandcalc/filters.h"

namespace erb {

struct Bank; // made by makeBank or bankFromSections, freed by freeBank

// What to design: the channels of gammatoneBank (the spacing by count of kind from low to high in
// profile, at sample rate fs, of order sections), or their analytic form.
struct BankDesign {
    Kind kind;
    float low;
    float high;
    std::size_t count;
    double fs;
    int order;
    Profile profile;
    bool analytic;
};

// A channel's figures: its centre (the design's fc, or for the caller's sections the frequency of
// the peak), its realised ERB (Hz; of a complex filter for an analytic bank), its peak gain |H|,
// and its group delay at the centre in samples (the sum of its sections', in closed form).
struct BankChannel {
    double centreHz;
    double erbHz;
    double peakGain;
    double groupDelaySamples;
};

// The most channels a bank has.
inline constexpr std::size_t maxBankChannels = 4096;

// Makes the bank of a design into *bank (nullptr where refused). Status: gammatoneBank's (its
// reason gammatoneBankReason), badCount for more than maxBankChannels channels, noMemory.
BANDCALC_ERB_API Status makeBank(const BankDesign& design, Bank*& bank);

// Makes a bank of the caller's sections: channel c the next sectionCounts[c] of sections, each
// channel a stable filter of 1 to maxFilterSections sections, at sample rate fs. Status:
// badSampleRate, badCount (no channels or more than maxBankChannels), badFilter (a channel of no
// sections or of too many, or of coefficients the measurement refuses; the sections are not as
// many as the counts say), unstable (poleRadius set to the channel's largest pole radius),
// illConditioned, noMemory; refusedChannel set to the channel refused.
BANDCALC_ERB_API Status bankFromSections(std::span<const Section> sections,
                                         std::span<const std::size_t> sectionCounts, double fs,
                                         Bank*& bank, std::size_t& refusedChannel,
                                         double& poleRadius);

BANDCALC_ERB_API void freeBank(Bank* bank) noexcept;

// A bank with bank's channels and its state as it is now (a stream forked), or nullptr where the
// memory could not be had.
BANDCALC_ERB_API Bank* copyBank(const Bank& bank) noexcept;

// The state back to silence, as a new bank's.
BANDCALC_ERB_API void resetBank(Bank& bank) noexcept;

// The bank's state: the doubles its sections carry from one sample to the next, bankStateSize of
// them, in the bank's own order, for a caller that keeps a stream's state itself (a program
// whose banks do not outlive a call) and hands it back to this bank or to one made alike.
// bankState: tooFewRows where state has room for fewer. setBankState: badLayout where state is
// not of the bank's size, badFilter where one of them is not finite (the bank left as it was).
BANDCALC_ERB_API std::size_t bankStateSize(const Bank& bank) noexcept;
BANDCALC_ERB_API Status bankState(const Bank& bank, std::span<double> state) noexcept;
BANDCALC_ERB_API Status setBankState(Bank& bank, std::span<const double> state) noexcept;

// The threads that process shares the channels out among (1, the default, none of its own; the
// output is the same to the bit for any number). Status badCount for 0 or above 256.
BANDCALC_ERB_API Status setBankThreads(Bank& bank, unsigned threads) noexcept;

BANDCALC_ERB_API std::size_t bankChannels(const Bank& bank) noexcept;
BANDCALC_ERB_API bool bankIsAnalytic(const Bank& bank) noexcept;
BANDCALC_ERB_API double bankSampleRate(const Bank& bank) noexcept;

// Channel c's figures. Status pastLastRow for a channel past the last.
BANDCALC_ERB_API Status bankChannel(const Bank& bank, std::size_t c, BankChannel& out) noexcept;

// Channel c's sections as the bank runs them (a0 = 1; for an analytic bank none: 0 is returned),
// into sections: how many it has (all of them written where sections has room).
BANDCALC_ERB_API std::size_t bankSections(const Bank& bank, std::size_t c,
                                          std::span<Section> sections) noexcept;

// The settling length of channel c: the samples after which its impulse response stays below
// fraction of its peak |h|, for callers that cut a long signal into overlapping pieces. Found as
// the first sample from which the response's remaining energy (the state's quadratic form in the
// cascade's observability Gramian) is at most (fraction·peak)², which bounds every later sample;
// the Gramian is worked out in double, so the length is that of a bound a little above the
// response's own. Status pastLastRow, badFraction (fraction not above 0 and below 1), noMemory.
BANDCALC_ERB_API Status bankSettling(const Bank& bank, std::size_t c, double fraction,
                                     std::size_t& samples) noexcept;

// Runs the samples of in through the bank, the band signals into out (channel-major rows, as
// above, row c at out + c·stride), the state carried on. The four pairings of float and double;
// the arithmetic double in each. Status badLayout for a stride below the samples (twice them for
// an analytic bank) or an out that the rows would not fit in; noMemory (the threads' start
// failing is no error: the call then runs on its own thread). Nothing is written on a refusal.
BANDCALC_ERB_API Status process(Bank& bank, std::span<const double> in, double* out,
                                std::size_t stride) noexcept;
BANDCALC_ERB_API Status process(Bank& bank, std::span<const float> in, float* out,
                                std::size_t stride) noexcept;
BANDCALC_ERB_API Status process(Bank& bank, std::span<const float> in, double* out,
                                std::size_t stride) noexcept;
BANDCALC_ERB_API Status process(Bank& bank, std::span<const double> in, float* out,
                                std::size_t stride) noexcept;

// Frames: per channel a measure of the band signal over windows of `window` samples every `hop`
// samples, the frame f over samples f·hop to f·hop + window − 1, as a cochleagram has them: the
// mean power, its root (rms), its level in dB (10·log10 of the mean power, floorDb where that is
// lower), or the envelope (the mean magnitude of an analytic bank's output; the other measures
// take its real part, the band signal). A signal of N samples has frameCount(N) =
// 1 + ⌊(N − window)/hop⌋ frames (none where N < window), as the field's tools count them. A
// framer runs its bank (which it uses, not copies: the bank's state goes on with it, and the bank
// must outlive it) block by block, each frame worked out when its last sample comes, its sum in
// the order of its samples: the frames are the same to the bit however the signal is cut, and
// the band signals are never held whole (the memory is the bank's, a window of each channel and a
// block).
enum class FrameMeasure { power = 0, rms = 1, db = 2, envelope = 3 };

struct FrameSettings {
    std::size_t window;
    std::size_t hop;
    FrameMeasure measure;
    double floorDb;
};

struct Framer;

BANDCALC_ERB_API std::size_t frameCount(std::size_t samples, std::size_t window,
                                        std::size_t hop) noexcept;

// The whole samples nearest seconds·fs (half away from 0), for windows and hops given in seconds;
// 0 where that is not a count from 1 to 2^32 − 1.
BANDCALC_ERB_API std::size_t samplesOf(double seconds, double fs) noexcept;

// What a cochleagram is where its caller names nothing else, the same in every face: 64 channels
// of order 4 spaced by count in ERB number from 50 Hz to 0.45·fs (as a float, the highest centre
// every profile's design keeps its ERB at for the sample rates of sound), frames of 25 ms every
// 10 ms (samplesOf at fs), their rms, and a floor of −100 dB where the level is asked for.
struct CochleagramDefaults {
    float lowHz;
    float highHz;
    std::size_t count;
    int order;
    double windowS;
    double hopS;
    FrameMeasure measure;
    double floorDb;
};

BANDCALC_ERB_API CochleagramDefaults cochleagramDefaults(double fs) noexcept;

// A framer over bank. Status badFrames (a window or hop of 0 or above 2^24, a measure not known,
// the envelope of a bank that is not analytic, a floor not finite), noMemory.
BANDCALC_ERB_API Status makeFramer(Bank& bank, const FrameSettings& settings, Framer*& framer);
BANDCALC_ERB_API void freeFramer(Framer* framer) noexcept;
// Why makeFramer refuses settings over bank, in a few words ("a window of 0 samples: it is 1 to
// 16777216", "the envelope is the analytic bank's: this bank is real", ...), "" where it takes
// them. At most size - 1 bytes and a NUL into text; the length of the whole text.
BANDCALC_ERB_API std::size_t framesReason(const Bank& bank, const FrameSettings& settings,
                                          char* text, std::size_t size) noexcept;
// A framer as framer is now, over bank (a copy of framer's bank, as copyBank makes, for a stream
// forked), or nullptr where the memory could not be had.
BANDCALC_ERB_API Framer* copyFramer(const Framer& framer, Bank& bank) noexcept;
// Back to the start: no samples seen, the bank's state silence.
BANDCALC_ERB_API void resetFramer(Framer& framer) noexcept;
// The frames that the next samples complete.
BANDCALC_ERB_API std::size_t framesAfter(const Framer& framer, std::size_t samples) noexcept;

// The samples of in through the framer: the frames they complete into out, frame by frame, each
// a row of the bank's channels (room for capacity values), their count into made. Status
// badLayout where out has no room for them (nothing done), noMemory.
BANDCALC_ERB_API Status frames(Framer& framer, std::span<const double> in, double* out,
                               std::size_t capacity, std::size_t& made) noexcept;
BANDCALC_ERB_API Status frames(Framer& framer, std::span<const float> in, double* out,
                               std::size_t capacity, std::size_t& made) noexcept;

// Alignment: each channel delayed by the whole samples nearest the difference between its group
// delay (at its centre) and the longest, shifts[c], so that every channel's delay is about the
// longest; fractions[c] the difference left, that minus shifts[c] (−0.5 to 0.5). Status
// tooFewRows where the spans hold fewer than the channels.
BANDCALC_ERB_API Status bankAlignment(const Bank& bank, std::span<std::size_t> shifts,
                                      std::span<double> fractions) noexcept;

// The band signals in (channel c's n samples at in + c·stride, (real, imaginary) pairs for an
// analytic bank) aligned into out (at out + c·outStride): each row delayed by its shift, zeros
// before it; out may be in itself (the same stride), aligned in place. Status badLayout for a
// stride below the rows.
BANDCALC_ERB_API Status alignBands(const Bank& bank, const double* in, std::size_t stride,
                                   std::size_t n, double* out, std::size_t outStride) noexcept;

// Resynthesis, from an analytic bank: the sum of the aligned channels' Re(g·y), each channel's
// complex gain g (a pair, real and imaginary, in gains) turning its phase to agree with its
// neighbours', so that analysis and resynthesis together are about a delay of delay samples (the
// longest group delay, to the nearest sample) between the lowest and the highest centre. The
// gains are the least-squares fit, over 32 frequencies between each two neighbouring centres, of
// the aligned channels' summed response to that delay, in double (the channels' responses worked
// out from their coefficients). A real bank's band signals have no phase to turn (real gains can
// only keep or flip it, and neighbours that disagree cancel): Status notAnalytic. Status
// tooFewRows, noMemory; illConditioned where the fit has no solution.
BANDCALC_ERB_API Status resynthesisGains(const Bank& bank, std::span<double> gains,
                                         std::size_t& delay) noexcept;

// The sound back from the band signals in (as alignBands takes them): n samples into out, each
// the sum over the channels of gain·(the aligned band signal). Status badLayout, noMemory,
// illConditioned.
BANDCALC_ERB_API Status resynthesize(const Bank& bank, const double* in, std::size_t stride,
                                     std::size_t n, double* out) noexcept;

// The ERB of the complex filter g / (1 − p·z⁻¹)^order, p = re + i·im (the coefficients as given),
// at fs: ∫|H|² over −fs/2 to fs/2 / max|H|², in closed form, fs·(1 − r)/(1 + r)^(2·order − 1)
// ·Σ_j C(order − 1, j)²·r^(2j), r = |p|, to 1e-12 relative for r up to 1 − 1e-5; the peak at the
// pole's angle, gain g/(1 − r)^order; its −3 dB width; poleRadius r. Status badSampleRate,
// badOrder, badFilter (a coefficient not finite), unstable (r of 1 or more: stable and poleRadius
// set).
BANDCALC_ERB_API Status complexPoleErb(double re, double im, int order, double g, double fs,
                                       FilterErb& out) noexcept;

} // namespace erb

#endif
