// erbgram: the cochleagram of a sound file, through the library's filterbank, as a table for
// scripts and spreadsheets or as numpy's .npy files.
#include <unistd.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bandcalc/bank.h"
#include "ending.h"
#include "frames_table.h"
#include "output.h"
#include "scale.h"
#include "signals.h"
#include "sound.h"
#include "switches.h"
#include "writer.h"

namespace {

constexpr std::string_view usageLine =
    "usage: erbgram [-n | -e] [-P NAME] [-s LOW,HIGH,COUNT | -d LOW,HIGH,STEP] [-O ORDER]"
    " [-w WINDOW] [-t HOP] [-m MEASURE [-f FLOOR]] [-i CHANNEL] [-c] [-H] [-p DIGITS]"
    " [-o FILE.npy] FILE\n";

// The defaults quoted here are text alone; the values used come from erb::cochleagramDefaults, so
// a change there has to be repeated here. As an example of the frame count, 16000 samples with a
// window of 400 and a hop of 160 make 1 + 15600 / 160 = 98 frames, the division dropping its
// remainder.
constexpr std::string_view helpText =
    "usage: erbgram [OPTIONS] FILE\n"
    "Writes the cochleagram of the sound FILE (- for standard input): a row per frame, its\n"
    "start time_s and then the measure of each channel of a gammatone filterbank, a column\n"
    "named by the channel's centre in Hz. N samples make 1 + (N - WINDOW) / HOP frames.\n"
    "  -s L,H,N  N channels equally spaced in ERB number from L to H Hz\n"
    "            (50 Hz to 0.45 times the sample rate, 64 channels, when not given)\n"
    "  -d L,H,S  channels from L in steps of S ERB numbers up to H\n"
    "  -n        the ends of -s and -d are ERB numbers;  -e  ERB widths in Hz\n"
    "  -P NAME   the ERB of a profile of the field (-P list names them)\n"
    "  -O ORDER  the gammatones' order, 1 to 8 (4)\n"
    "  -w WINDOW the frames' length: milliseconds (25, 25ms) or samples (400samples) (25 ms)\n"
    "  -t HOP    the step from one frame to the next, as WINDOW (10 ms)\n"
    "  -m MEASURE  rms (the default), power, db (10 log10 of the power) or envelope\n"
    "            (the mean magnitude of the analytic bank's output)\n"
    "  -f FLOOR  with -m db, the lowest level written (-100)\n"
    "  -i CHANNEL  the file's channel (from 1) instead of the mean of all of them (mix)\n"
    "  -c        CSV instead of tab-separated columns\n"
    "  -H        no header line\n"
    "  -p DIGITS every number with DIGITS (0 to 9) decimals, not the shortest exact text\n"
    "  -o FILE.npy  numpy's format instead of the table: FILE.npy the values (float32,\n"
    "            channels x frames), FILE.centres.npy and FILE.times.npy (float64)\n"
    "  -h        this text;  -V  the version\n";

void fail(std::string_view text) { console::reportUsage("erbgram", text, usageLine); }

void tell(std::string_view text)
{
    console::report(STDERR_FILENO, "erbgram: " + std::string(text) + "\n");
}

int print(std::string_view text) { return console::printText("erbgram", text); }

// The name of the input as messages show it.
std::string shownName(const std::string& file)
{
    return file == "-" ? std::string("standard input") : console::escaped(file);
}

// Going through float gives the short text people expect of a rate: 44100.0 is shown as 44100.
std::string rateText(double fs) { return numbers::shortestText(static_cast<float>(fs)); }

// The design the settings ask for at sample rate fs, or why there is none (problem set).
bool designOf(const erbgram::Settings& s, double fs, erb::BankDesign& design, std::string& problem)
{
    const erb::CochleagramDefaults d = erb::cochleagramDefaults(fs);
    const erb::Profile profile =
        s.table.profiles.empty() ? erb::Profile::bandcalc : s.table.profiles.front();
    const bool envelope = s.measure == erb::FrameMeasure::envelope;
    // An order of 0 stands for one that was not given, so the library's default takes its place.
    const int order = s.order > 0 ? s.order : d.order;
    if (!s.spaced) {
        design = {erb::Kind::frequency, d.lowHz, d.highHz, d.count, fs, order, profile, envelope};
        return true;
    }
    const std::vector<erbtable::Scale> scales =
        erbtable::scalesOf(s.table, erb::makeErbConstants());
    std::size_t rows = 0;
    // An empty text means the spacing is accepted. rows then holds the number of channels, which
    // the steps below and the bank's limits both rely on.
    if (problem = erbtable::checkSpacing(s.table, scales.front(), rows); !problem.empty()) {
        return false;
    }
    const erbtable::Spacing& spacing = s.table.spacing;
    float high = spacing.high;
    // The bank is described by its two ends and a count, so HIGH must be moved down to the last
    // step actually reached. Steps of 3 from 5 to 12 give 5, 8 and 11: passing 11 with a count of
    // 3 keeps the step at 3, while passing 12 would stretch it to 3.5.
    if (!spacing.byCount) { // the bank's channels from LOW to the last row of the steps
        erb::ErbValues last[1];
        erbtable::spacingRows(s.table, rows, rows - 1, last, scales.front());
        // The upper end has to be in the same unit as spacing.low, since design.kind applies to
        // both.
        high = s.table.kind == erb::Kind::erbNumber  ? last[0].ErbNo
               : s.table.kind == erb::Kind::erbWidth ? last[0].ERBwidth
                                                     : last[0].freqHz;
    }
    // Checked here so that the message can name the switch that made the count; a single channel
    // is refused as well as too many.
    if (rows > erb::maxBankChannels || rows < 2) {
        problem = std::string(spacing.byCount ? "-s" : "-d") + " makes " + std::to_string(rows)
                  + (rows == 1 ? " channel" : " channels") + ": a bank has 2 to "
                  + std::to_string(erb::maxBankChannels);
        return false;
    }
    design = {s.table.kind, spacing.low, high, rows, fs, order, profile, envelope};
    return true;
}

// The frames' settings at sample rate fs, or why there are none (problem set).
// The frames' settings at sample rate fs, the library's defaults for what is not given (the
// library says what is wrong with them, once the bank is made).
erb::FrameSettings framesOf(const erbgram::Settings& s, double fs)
{
    const erb::CochleagramDefaults d = erb::cochleagramDefaults(fs);
    // Each setting falls back by itself, so giving a window leaves the hop at its default. Lengths
    // in time become samples here because only now is the rate known.
    return {s.window.given ? erbgram::samplesIn(s.window, fs) : erb::samplesOf(d.windowS, fs),
            s.hop.given ? erbgram::samplesIn(s.hop, fs) : erb::samplesOf(d.hopS, fs),
            s.measureGiven ? s.measure : d.measure, s.floorGiven ? s.floorDb : d.floorDb};
}

// Where the frames go: the table on standard output, or the values kept for the .npy files.
struct Sink {
    // Not owned: the settings are run's own and outlive the sink.
    const erbgram::Settings* settings = nullptr;
    console::Output out;
    // The storage that out writes through once useBlock has been given its address, so it must not
    // be resized after that.
    std::vector<char> block;
    // Filled only for .npy output, where it grows with the whole sound: one float for each channel
    // of each frame.
    std::vector<float> kept; // frame after frame, each a row of the channels
    std::string line;
};

// Takes made rows of channels values each. first is the number of frames from earlier blocks, so
// that times run on across blocks. False means a line could not be written and the caller should
// stop reading; frames that are kept cannot fail that way.
bool putFrames(Sink& sink, const std::vector<double>& values, std::size_t channels,
               std::size_t first, std::size_t made, std::size_t hop, double fs)
{
    for (std::size_t f = 0; f < made; ++f) {
        const std::span<const double> row(values.data() + f * channels, channels);
        if (!sink.settings->npy.empty()) {
            // The doubles narrow to float here, the type the .npy file holds.
            sink.kept.insert(sink.kept.end(), row.begin(), row.end());
            continue;
        }
        sink.line.clear();
        // Worked out from the frame's index rather than by adding up hops, so rounding does not
        // build up over a long sound. With a hop of 160 at 16000 Hz, frame 98 starts at 15680 /
        // 16000 = 0.98 s.
        const double timeS = static_cast<double>((first + f) * hop) / fs;
        erbgram::appendRow(sink.line, timeS, row, sink.settings->table.format);
        if (!console::putLine(sink.out, sink.line)) {
            return false;
        }
    }
    return true;
}

// Writes the .npy files of the frames kept: false (the reason told) where they could not be.
bool writeNpy(const Sink& sink, std::span<const float> centres, std::size_t hop, double fs)
{
    const std::size_t channels = centres.size();
    // centres must not be empty, as its size is the divisor; kept holds whole rows, so the
    // division is exact.
    const std::size_t frames = sink.kept.size() / channels;
    std::vector<float> values(sink.kept.size()); // channels x frames
    // Turns the rows from one per frame into one per channel. With 2 channels and 3 frames, the
    // value of frame 1, channel 0 moves from kept[2] to values[1].
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < channels; ++c) {
            values[c * frames + f] = sink.kept[f * channels + c];
        }
    }
    std::vector<double> centresHz(centres.begin(), centres.end());
    std::vector<double> times(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // The same formula as in putFrames, so both forms of output give a frame the same time.
        times[f] = static_cast<double>(f * hop) / fs;
    }
    const std::string& name = sink.settings->npy;
    // names and contents run in parallel: entry i of one belongs to entry i of the other.
    const std::string names[] = {name, erbgram::sidecarOf(name, "centres"),
                                 erbgram::sidecarOf(name, "times")};
    const std::string contents[] = {
        erbgram::npyOf({values, {}, channels, frames}),
        erbgram::npyOf({{}, centresHz, 1, channels}),
        erbgram::npyOf({{}, times, 1, frames}),
    };
    std::string failed;
    // All three go in one call, so that a failure does not leave values without their centres or
    // times.
    if (const int error = erbgram::writeFiles(names, contents, failed); error != 0) {
        console::reportError(STDERR_FILENO,
                             "erbgram: cannot write " + console::escaped(failed) + ": ", error);
        return false;
    }
    return true;
}

// Returns the exit status. The owners declared on the way release the sound, the bank and the
// framer on each return and when std::bad_alloc passes through.
int run(int argc, char* argv[])
{
    erbgram::Settings s;
    std::string problem;
    switch (erbgram::readSwitches(argc, argv, s, problem)) {
    case erbgram::Switches::run:
        break;
    case erbgram::Switches::usage:
        fail(problem);
        return console::exitUsage;
    case erbgram::Switches::help:
        return print(helpText);
    case erbgram::Switches::version:
        return print("erbgram " BANDCALC_VERSION "\n");
    case erbgram::Switches::profiles:
        return print(erbtable::profileList());
    }
    const std::string name = shownName(s.file);
    erbgram::Sound* sound = nullptr;
    const erbgram::Opened opened = erbgram::openSound(s.file, sound, problem);
    if (opened != erbgram::Opened::open && console::caughtSignal() != 0) {
        console::endBySignal(console::caughtSignal()); // asked to end while the header was read
    }
    switch (opened) {
    case erbgram::Opened::open:
        break;
    case erbgram::Opened::cannotOpen:
        tell(name + ": cannot open: " + problem);
        return console::exitInputOutputFailed;
    case erbgram::Opened::notSound:
        tell(name + ": not a sound file that libsndfile reads (" + problem + ")");
        return console::exitSomeRefused;
    }
    const auto closing = [](erbgram::Sound* open) { erbgram::closeSound(open); };
    const std::unique_ptr<erbgram::Sound, decltype(closing)> held(sound, closing);
    const double fs = erbgram::sampleRateOf(*sound);
    const auto fileChannels = static_cast<std::size_t>(erbgram::channelsOf(*sound));
    // Channel 0 means the mean of all channels and passes this test; readBlock indexes with
    // channel - 1, so a number above the file's count must be stopped here.
    if (s.channel > fileChannels) {
        tell(name + " has " + std::to_string(fileChannels)
             + (fileChannels == 1 ? " channel" : " channels") + ": -i wants 1 to "
             + std::to_string(fileChannels) + ", or mix");
        return console::exitSomeRefused;
    }
    erb::BankDesign design{};
    const erb::FrameSettings frameSettings = framesOf(s, fs);
    if (!designOf(s, fs, design, problem)) {
        tell(name + " at " + rateText(fs) + " Hz: " + problem);
        return console::exitSomeRefused;
    }
    erb::Bank* bank = nullptr;
    if (const erb::Status made = erb::makeBank(design, bank); made != erb::Status::ok) {
        // Thrown so that main reports it like any other lack of memory; the other statuses are
        // about the design, and the library puts them into words.
        if (made == erb::Status::noMemory) {
            throw std::bad_alloc();
        }
        char why[512];
        erb::gammatoneBankReason(design.kind, design.low, design.high, design.count, fs,
                                 design.order, design.profile, why, sizeof why);
        tell(name + " at " + rateText(fs) + " Hz: " + why);
        return console::exitSomeRefused;
    }
    const std::unique_ptr<erb::Bank, decltype(&erb::freeBank)> heldBank(bank, &erb::freeBank);
    erb::Framer* framer = nullptr;
    if (const erb::Status made = erb::makeFramer(*bank, frameSettings, framer);
        made != erb::Status::ok) {
        if (made == erb::Status::noMemory) {
            throw std::bad_alloc();
        }
        char why[256];
        erb::framesReason(*bank, frameSettings, why, sizeof why);
        tell(name + " at " + rateText(fs) + " Hz: " + why);
        return console::exitSomeRefused;
    }
    // Declared after heldBank, so it is destroyed first: the framer was made from the bank and
    // must not outlast it.
    const std::unique_ptr<erb::Framer, decltype(&erb::freeFramer)> heldFramer(framer,
                                                                              &erb::freeFramer);
    const std::size_t channels = erb::bankChannels(*bank);
    std::vector<float> centres(channels);
    for (std::size_t c = 0; c < channels; ++c) {
        erb::BankChannel figures{};
        erb::bankChannel(*bank, c, figures);
        // Taken from the finished bank rather than worked out again from the design, so the column
        // names match the channels that produce the values.
        centres[c] = static_cast<float>(figures.centreHz);
    }

    Sink sink;
    sink.settings = &s;
    sink.out = console::makeOutput(STDOUT_FILENO);
    if (s.npy.empty()) {
        // The vector is lineRoom bytes longer than the size told to useBlock; the 65536 in the two
        // lines must change together.
        sink.block.resize(65536 + console::lineRoom);
        console::useBlock(sink.out, sink.block.data(), 65536);
        if (s.table.header) {
            console::putLine(sink.out, erbgram::headerLine(centres, s.table.format));
        }
    }
    constexpr std::size_t block = 8192;
    std::vector<double> samples;
    std::vector<double> values;
    std::size_t framesMade = 0;
    // The result of writing the header was dropped above, so an error from it is picked up here
    // before any sound is read.
    bool written = sink.out.error == 0;
    while (written && console::caughtSignal() == 0
           && erbgram::readBlock(*sound, s.channel, block, samples)) {
        // Sized afresh for each block, since the number of frames a block completes varies and may
        // be 0.
        values.resize(erb::framesAfter(*framer, samples.size()) * channels);
        std::size_t made = 0;
        if (erb::frames(*framer, samples, values.data(), values.size(), made) != erb::Status::ok) {
            throw std::bad_alloc(); // the room is what framesAfter asks for: only memory fails
        }
        // framesMade must still be the count before this block. With a window of 400 and a hop of
        // 160, a first block of 8192 samples completes 49 frames, so the next block starts at
        // frame 49.
        written = putFrames(sink, values, channels, framesMade, made, frameSettings.hop, fs);
        framesMade += made;
    }
    const std::size_t read = erbgram::samplesRead(*sound);
    // After a signal the reading stopped early by request, and the samples left unread would
    // otherwise be taken for a file cut short.
    if (console::caughtSignal() == 0) {
        problem = erbgram::readProblem(*sound);
        // Damage found by readProblem comes before these two, as it explains a lack of samples or
        // frames better. 300 samples with a window of 400 end in the second message.
        if (problem.empty() && read == 0) {
            problem = "no samples";
        } else if (problem.empty() && framesMade == 0) {
            problem = std::to_string(read) + " samples, fewer than a window of "
                      + std::to_string(frameSettings.window) + ": no frames";
        }
        if (!problem.empty() && framesMade > 0) {
            problem +=
                " (the " + std::to_string(framesMade) + " frames of what was read are written)";
        }
    }
    if (s.npy.empty()) {
        // A failed write also ends the loop early, which can leave a misleading problem about the
        // file; returning here keeps it from being told.
        if (!console::finishOutput(sink.out, STDERR_FILENO, "erbgram: cannot write results: ")) {
            return console::exitInputOutputFailed;
        }
    } else {
        // The frames made before a signal or a fault in the file are still written, and the signal
        // is acted on after that.
        if (!writeNpy(sink, centres, frameSettings.hop, fs)) {
            return console::exitInputOutputFailed;
        }
        if (console::caughtSignal() != 0) {
            console::endBySignal(console::caughtSignal());
        }
    }
    // Told after the output is finished, so the rows already made are kept even though the status
    // reports the file as refused.
    if (!problem.empty()) {
        tell(name + ": " + problem);
        return console::exitSomeRefused;
    }
    return console::exitFinished;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before run, which polls for caught signals from the opening of the sound onwards.
    console::catchSignals();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) { // the rows written so far are complete lines
        console::report(STDERR_FILENO, "erbgram: out of memory\n");
        return console::exitInputOutputFailed;
    }
}
