// Frames of a bank's band signals: the bank run a block at a time, each sample's measure (its
// square, or the analytic output's magnitude) kept for the last window of samples, and each frame
// summed in the order of its samples when its last one comes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "bandcalc/bank.h"
#include "base/guarded.h"
#include "base/texts.h"

namespace erb {

// Turns a bank's output into frames, one value per channel for each window of samples, the windows
// a hop apart. framed runs the input through the bank, writes each sample's value into the ring
// recent, and sums the ring whenever seen reaches nextEnd. The bank's state, the ring and both
// counters carry over between calls, so a signal may come in pieces and frames may span them.
// framesAfter works out from the same counters how many frames a call will give, so the output can
// be sized first.
struct Framer {
    Bank* bank = nullptr;
    FrameSettings settings{};
    std::size_t channels = 0;
    bool analytic = false;
    std::uint64_t seen = 0;     // samples so far
    std::uint64_t nextEnd = 0;  // the sample after the next frame's last
    std::vector<double> recent; // channels × window: sample s's measure at s mod window
    std::vector<double> block;  // the bank's output for a block
};

namespace {

constexpr std::size_t blockSamples = 1024;
constexpr std::size_t mostWindow = std::size_t{1} << 24; // framesReason says it

double measureOf(const Framer& f, double sum)
{
    const double mean = sum / static_cast<double>(f.settings.window);
    switch (f.settings.measure) {
    case FrameMeasure::power:
    case FrameMeasure::envelope:
        return mean;
    case FrameMeasure::rms:
        return std::sqrt(mean);
    case FrameMeasure::db:
        break;
    }
    const double level = 10.0 * std::log10(mean);
    return level > f.settings.floorDb ? level : f.settings.floorDb; // −inf and NaN: the floor
}

template <class In>
Status framed(Framer& f, std::span<const In> in, double* out, std::size_t capacity,
              std::size_t& made)
{
    made = 0;
    const std::size_t count = framesAfter(f, in.size());
    // capacity counts doubles, and dividing it avoids overflow in count × channels: 10 doubles for
    // 4 channels hold 2 frames. Refusing here, before the bank runs, leaves its state and the
    // counters as they were.
    if (count > 0 && (out == nullptr || count > capacity / f.channels)) {
        return Status::badLayout;
    }
    const std::size_t per = f.analytic ? 2 : 1;
    const std::size_t w = f.settings.window;
    f.block.resize(f.channels * per * blockSamples);
    for (std::size_t at = 0; at < in.size(); at += blockSamples) {
        const std::size_t n = std::min(blockSamples, in.size() - at);
        if (const Status s = process(*f.bank, in.subspan(at, n), f.block.data(), per * n);
            s != Status::ok) {
            // Earlier blocks stay consumed, and made counts the frames already written.
            return s;
        }
        for (std::size_t t = 0; t < n; ++t) {
            const auto slot = static_cast<std::size_t>(f.seen % w);
            for (std::size_t c = 0; c < f.channels; ++c) {
                const double* row = f.block.data() + c * per * n;
                const double re = row[per * t];
                double value = re * re;
                // The other measures square the real part alone, even for an analytic bank.
                if (f.analytic && f.settings.measure == FrameMeasure::envelope) {
                    value = std::hypot(re, row[per * t + 1]);
                }
                f.recent[c * w + slot] = value;
            }
            ++f.seen;
            if (f.seen == f.nextEnd) {
                // The frame's samples, first to last: slot of seen − window on.
                const auto first = static_cast<std::size_t>((f.seen - w) % w);
                double* row = out + made * f.channels;
                for (std::size_t c = 0; c < f.channels; ++c) {
                    const double* r = f.recent.data() + c * w;
                    // Summed afresh for each frame, so no rounding error carries from one to the
                    // next. With a window of 4 and a hop of 2, the second frame comes at seen = 6:
                    // first is 2, and slots 2, 3, 0, 1 hold samples 2 to 5.
                    double sum = 0.0;
                    for (std::size_t i = first; i < w; ++i) {
                        sum += r[i];
                    }
                    for (std::size_t i = 0; i < first; ++i) {
                        sum += r[i];
                    }
                    row[c] = measureOf(f, sum);
                }
                ++made;
                f.nextEnd += f.settings.hop;
            }
        }
    }
    return Status::ok;
}

} // namespace

std::size_t frameCount(std::size_t samples, std::size_t window, std::size_t hop) noexcept
{
    if (window == 0 || hop == 0 || samples < window) {
        return 0;
    }
    // Only whole windows count: 16000 samples with a window of 400 and a hop of 160 give 1 + 15600
    // / 160 = 98, the division rounding down.
    return 1 + (samples - window) / hop;
}

// Tests the conditions of makeFramer one by one, so a change to either must be made in both;
// settings that pass add no text.
std::size_t framesReason(const Bank& bank, const FrameSettings& s, char* text,
                         std::size_t size) noexcept
{
    texts::ReasonText r;
    const auto counted = [&r](const char* what, std::size_t n) {
        texts::append(r, what);
        texts::appendDouble(r, static_cast<double>(n));
        texts::append(r, " samples: it is 1 to 16777216");
    };
    const auto m = static_cast<int>(s.measure);
    if (s.window < 1 || s.window > mostWindow) {
        counted("a window of ", s.window);
    } else if (s.hop < 1 || s.hop > mostWindow) {
        counted("a hop of ", s.hop);
    } else if (m < 0 || m > 3) {
        texts::append(r, "the measure is not known: power, rms, db or envelope");
    } else if (s.measure == FrameMeasure::envelope && !bankIsAnalytic(bank)) {
        texts::append(r, "the envelope is the analytic bank's: this bank is real");
    } else if (!std::isfinite(s.floorDb)) {
        texts::append(r, "the floor is not a finite level in dB");
    }
    return texts::copyOut(r, text, size);
}

std::size_t samplesOf(double seconds, double fs) noexcept
{
    const double x = std::round(seconds * fs);
    // Written as a negation so that NaN fails too; the range is checked before the cast, which is
    // undefined for a value that does not fit. 0.025 s at 16000 Hz gives 400.
    if (!(x >= 1.0 && x <= 4294967295.0)) { // what a size_t of 32 bits holds too
        return 0;
    }
    return static_cast<std::size_t>(x);
}

CochleagramDefaults cochleagramDefaults(double fs) noexcept
{
    return {50.0F, static_cast<float>(0.45 * fs), 64, 4, 0.025, 0.010, FrameMeasure::rms, -100.0};
}

Status makeFramer(Bank& bank, const FrameSettings& s, Framer*& framer)
{
    framer = nullptr;
    const auto m = static_cast<int>(s.measure);
    if (s.window < 1 || s.window > mostWindow || s.hop < 1 || s.hop > mostWindow || m < 0 || m > 3
        || (s.measure == FrameMeasure::envelope && !bankIsAnalytic(bank))
        || !std::isfinite(s.floorDb)) {
        return Status::badFrames;
    }
    return guarded([&] {
        auto f = std::make_unique<Framer>();
        // Not owned: the bank must outlive the framer's use of it.
        f->bank = &bank;
        f->settings = s;
        f->channels = bankChannels(bank);
        f->analytic = bankIsAnalytic(bank);
        f->nextEnd = s.window;
        f->recent.assign(f->channels * s.window, 0.0);
        // Released only after the allocations: if one throws, unique_ptr frees the object and
        // framer stays null. The caller then owns it, through freeFramer.
        framer = f.release();
        return Status::ok;
    });
}

void freeFramer(Framer* framer) noexcept { delete framer; }

Framer* copyFramer(const Framer& framer, Bank& bank) noexcept
{
    try {
        // Copies the counters and the ring too, so the copy goes on mid-signal. channels and
        // analytic are not read again, so the given bank must match the old one in both.
        auto f = std::make_unique<Framer>(framer);
        f->bank = &bank;
        return f.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void resetFramer(Framer& framer) noexcept
{
    resetBank(*framer.bank);
    framer.seen = 0;
    framer.nextEnd = framer.settings.window;
    std::fill(framer.recent.begin(), framer.recent.end(), 0.0);
}

std::size_t framesAfter(const Framer& framer, std::size_t samples) noexcept
{
    const std::uint64_t end = framer.seen + samples;
    // Keeps the unsigned subtraction below from wrapping. A new framer with window 400 and hop 160
    // given 720 samples makes 1 + 320 / 160 = 3 frames, ending at 400, 560 and 720.
    if (end < framer.nextEnd) {
        return 0;
    }
    return static_cast<std::size_t>(1 + (end - framer.nextEnd) / framer.settings.hop);
}

Status frames(Framer& framer, std::span<const double> in, double* out, std::size_t capacity,
              std::size_t& made) noexcept
{
    return guarded([&] { return framed(framer, in, out, capacity, made); });
}

Status frames(Framer& framer, std::span<const float> in, double* out, std::size_t capacity,
              std::size_t& made) noexcept
{
    return guarded([&] { return framed(framer, in, out, capacity, made); });
}

} // namespace erb
