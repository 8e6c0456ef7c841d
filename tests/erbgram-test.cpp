// Tests of erbgram run as a process on sound files the tests write: what lights which channel, its
// frames against the library's framer on the same samples, and how it refuses what it cannot read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bandcalc/bank.h"
#include "files.h"
#include "frames_table.h"
#include "process.h"

namespace {

// Starts a fresh process per call and gives back its exit status and both output texts, so one run
// shares no state in memory with the next. The file name goes last in words, after the switches.
Outcome erbgram(const std::vector<std::string>& words, const std::string& input = "",
                Streams streams = {})
{
    return runProgram(ERBGRAM_PROGRAM, "erbgram", words, input, streams);
}

// A folder of the test's own, removed with what it holds.
class Folder {
public:
    Folder()
    {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/erbgram-test-XXXXXX";
        path_ = ::mkdtemp(name) != nullptr ? name : "";
    }
    // The quotes keep the path one word for the shell that system starts.
    ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    // A copy would hold the same path, and the first of the two to be destroyed would remove the
    // folder under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // Only joins the path; nothing is created. Since / binds tighter than +, messages can be built
    // as "erbgram: " + file / "x" + ": ..." without parentheses.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes frames (channels interleaved) at fs into a sound file of format; false where it could not.
bool writeSound(const std::string& path, int format, int fs, int channels,
                const std::vector<double>& frames)
{
    // For writing, sf_open takes the rate, channels and format from here; the other members stay
    // zero.
    SF_INFO info{};
    info.samplerate = fs;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        return false;
    }
    // frames.size() counts values, libsndfile counts one value per channel as a frame: 2000 values
    // in two channels are 1000 frames.
    const auto n = static_cast<sf_count_t>(frames.size() / static_cast<std::size_t>(channels));
    const bool whole = sf_writef_double(f, frames.data(), n) == n;
    // sf_close stands first so that it runs even after a short write; the other way round, &&
    // would skip it and leave the file open.
    return sf_close(f) == 0 && whole;
}

// Samples are rounded to 32-bit floats here, so tests that compare frames bit for bit with the
// library's write SF_FORMAT_DOUBLE instead.
constexpr int floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

std::string bytesOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string bytes = contentsOf(fd);
    ::close(fd);
    return bytes;
}

// The table erbgram writes, read back: the centres of its header and its rows.
struct Table {
    // rows[f][c] belongs to times[f] and centres[c]; tableOf adds to times and rows together, so
    // they have the same length.
    std::vector<double> centres;
    std::vector<double> times;
    std::vector<std::vector<double>> rows; // a frame's values, a row each
};

// Splits the line at separator and reads a number from each piece. A piece that is no number, such
// as "time_s", leaves 0.0 but still takes its place, so later columns don't shift. An empty line
// gives a single 0.0.
std::vector<double> fieldsOf(const std::string& line, char separator)
{
    std::vector<double> fields;
    std::size_t at = 0;
    for (;;) {
        // At the last field find gives npos, which min turns into the line's length; that is what
        // ends the loop. In "0.01", a tab, "5", the first end is 4, then at is 5 and end is 6, the
        // size.
        const std::size_t end = std::min(line.find(separator, at), line.size());
        double x = 0.0;
        std::from_chars(line.data() + at, line.data() + end, x);
        fields.push_back(x);
        if (end == line.size()) {
            return fields;
        }
        at = end + 1;
    }
}

// The first line is taken as the header whatever it says. Empty text gives a table with no centres
// and no rows, which is how the refusal tests count zero frames.
Table tableOf(const std::string& text, char separator = '\t')
{
    Table t;
    std::size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Without a final newline end is npos; the count is then huge and substr clips it to the
        // text's end.
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        std::vector<double> fields = fieldsOf(line, separator);
        if (header) {
            t.centres.assign(fields.begin() + 1, fields.end()); // after "time_s"
            header = false;
            continue;
        }
        t.times.push_back(fields.front());
        t.rows.emplace_back(fields.begin() + 1, fields.end());
    }
    return t;
}

// At this rate the default window of 25 ms is 400 samples and the default hop of 10 ms is 160, the
// numbers behind the row counts worked out in the tests.
constexpr int fs = 16000;

std::vector<double> tone(double hz, double amplitude, std::size_t n)
{
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / fs);
    }
    return x;
}

// Noise from a fixed generator, the same on every run.
std::vector<double> noise(std::size_t n, std::uint32_t seed)
{
    std::vector<double> x(n);
    for (double& v : x) {
        // Unsigned arithmetic wraps modulo 2^32, which the language defines, so a seed gives the
        // same sequence everywhere.
        seed = seed * 1664525U + 1013904223U;
        // The top 24 bits over 2^24 lie in [0, 1); less a half and halved, the samples lie in
        // [-0.25, 0.25), well inside full scale.
        v = (static_cast<double>(seed >> 8U) / 16777216.0 - 0.5) * 0.5;
    }
    return x;
}

// The channel whose mean value over the rows from first on is the largest.
std::size_t loudest(const Table& t, std::size_t first, std::size_t last)
{
    std::vector<double> sum(t.centres.size(), 0.0);
    for (std::size_t r = first; r <= last; ++r) {
        for (std::size_t c = 0; c < sum.size(); ++c) {
            sum[c] += t.rows[r][c];
        }
    }
    return static_cast<std::size_t>(std::max_element(sum.begin(), sum.end()) - sum.begin());
}

TEST(ErbgramSound, AToneAtAChannelsCentreLightsThatChannel)
{
    Folder folder;
    const std::string silence = folder / "silence.wav";
    ASSERT_TRUE(writeSound(silence, floatWav, fs, 1, std::vector<double>(fs / 10, 0.0)));
    // A run on silence serves only to read the bank's centres from the header, so the tones below
    // are placed where the program itself puts its channels.
    const Table bank = tableOf(erbgram({"-s", "100,4000,16", silence}).out);
    ASSERT_EQ(bank.centres.size(), 16U);
    // Indexes from 0, so 15 is the highest of the 16 channels.
    for (const std::size_t channel : {1U, 6U, 11U, 15U}) {
        SCOPED_TRACE(channel);
        const std::string file = folder / "tone.wav";
        ASSERT_TRUE(writeSound(file, floatWav, fs, 1, tone(bank.centres[channel], 0.5, fs / 2)));
        const Outcome r = erbgram({"-s", "100,4000,16", file});
        ASSERT_EQ(r.status, 0) << r.err;
        const Table t = tableOf(r.out);
        ASSERT_EQ(t.rows.size(), 48U); // 1 + (8000 - 400) / 160
        // Row 10 starts at sample 1600, 0.1 s into the tone; the rows before it hold the onset,
        // where the filters are still building up.
        EXPECT_EQ(loudest(t, 10, t.rows.size() - 1), channel);
    }
}

TEST(ErbgramSound, AChirpClimbsTheChannels)
{
    Folder folder;
    const std::string file = folder / "chirp.wav";
    // an exponential sweep from 100 Hz to 4 kHz over two seconds
    const std::size_t n = 2 * fs;
    std::vector<double> x(n);
    // The frequency at time t is 100 * exp(rate * t); with rate = ln(40) / 2 it reaches 100 * 40 =
    // 4000 Hz at t = 2.
    const double rate = std::log(40.0) / 2.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        // The sine needs the phase, the integral of the frequency over time: 100 * (exp(rate * t)
        // - 1) / rate cycles. Putting the momentary frequency times t here would sweep far past 4
        // kHz.
        x[i] = 0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * (std::exp(rate * t) - 1.0) / rate);
    }
    ASSERT_TRUE(writeSound(file, floatWav, fs, 1, x));
    const Outcome r = erbgram({"-s", "100,4000,16", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const Table t = tableOf(r.out);
    std::vector<std::size_t> path;
    // Takes one frame in five, 50 ms apart, and leaves out the first and last few. The 198 rows
    // give f = 5, 10, ... 190, which is 38 points over 16 channels.
    for (std::size_t f = 5; f + 5 < t.rows.size(); f += 5) {
        path.push_back(loudest(t, f, f));
    }
    // is_sorted lets neighbours be equal, so the sweep may stay in a channel for several points
    // but may not step back.
    EXPECT_TRUE(std::is_sorted(path.begin(), path.end())) << ::testing::PrintToString(path);
    EXPECT_LE(path.front(), 1U);
    EXPECT_GE(path.back(), 14U);
}

TEST(ErbgramSound, SilenceGivesTheFloor)
{
    Folder folder;
    // FLAC holds 16-bit integers here, and zero survives that exactly, so the silence read back is
    // true silence.
    const std::string file = folder / "silence.flac";
    ASSERT_TRUE(writeSound(file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, fs, 1,
                           std::vector<double>(fs / 4, 0.0)));
    const struct {
        std::vector<std::string> words;
        double value;
    } cases[] = {
        {{"-m", "db"}, -100.0},
        {{"-m", "db", "-f", "-60.5"}, -60.5},
        {{"-m", "rms"}, 0.0},
        {{"-m", "envelope"}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-s", "100,4000,8", file});
        const Outcome r = erbgram(words);
        ASSERT_EQ(r.status, 0) << r.err;
        const Table t = tableOf(r.out);
        ASSERT_EQ(t.rows.size(), 23U); // 1 + (4000 - 400) / 160
        for (const std::vector<double>& row : t.rows) {
            for (const double v : row) {
                // Exact equality is fair here: -100, -60.5 and 0 are all exact in binary, so
                // neither the text nor the reading rounds them.
                ASSERT_EQ(v, c.value);
            }
        }
    }
}

// The frames of the library's framer over samples, each as the float nearest it, frame by frame.
std::vector<float> libraryFrames(const erb::BankDesign& design, const erb::FrameSettings& settings,
                                 const std::vector<double>& samples)
{
    erb::Bank* bank = nullptr;
    erb::Framer* framer = nullptr;
    std::vector<float> kept;
    // The framer is tried only once the bank exists. Either failure returns an empty vector, which
    // cannot equal a table that has rows, so the caller's comparison fails instead of passing by
    // accident.
    if (erb::makeBank(design, bank) != erb::Status::ok
        || erb::makeFramer(*bank, settings, framer) != erb::Status::ok) {
        erb::freeBank(bank);
        return kept;
    }
    const std::size_t channels = erb::bankChannels(*bank);
    // The buffer must be sized before the samples go in: framesAfter tells how many frames they
    // will complete, and each takes one double per channel.
    std::vector<double> out(erb::framesAfter(*framer, samples.size()) * channels);
    std::size_t made = 0;
    erb::frames(*framer, samples, out.data(), out.size(), made);
    // Only the frames reported in made are kept. They are narrowed to float because that is the
    // precision the table's values are compared in.
    for (std::size_t i = 0; i < made * channels; ++i) {
        kept.push_back(static_cast<float>(out[i]));
    }
    erb::freeFramer(framer);
    erb::freeBank(bank);
    return kept;
}

// Flattens the table row by row, the same order as libraryFrames, so the two can be compared with
// a single ==.
std::vector<float> floatsOf(const Table& t)
{
    std::vector<float> values;
    for (const std::vector<double>& row : t.rows) {
        for (const double v : row) {
            values.push_back(static_cast<float>(v));
        }
    }
    return values;
}

TEST(ErbgramFrames, AreTheLibrarysFramesOfTheMixOrTheChannelChosen)
{
    Folder folder;
    const std::size_t n = 12345;
    const std::vector<double> left = noise(n, 1);
    const std::vector<double> right = noise(n, 2);
    std::vector<double> stereo;
    std::vector<double> mix(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Interleaved as writeSound wants it: left then right for each frame.
        stereo.insert(stereo.end(), {left[i], right[i]});
        // Without -i the program is expected to frame the mean of the channels, not their sum.
        mix[i] = (left[i] + right[i]) / 2.0;
    }
    const std::string file = folder / "noise.wav";
    // Doubles in the file carry the samples unrounded, so the program and the library start from
    // identical input and their frames can be compared exactly.
    ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, fs, 2, stereo));
    const struct {
        std::vector<std::string> words;
        erb::FrameMeasure measure;
        const std::vector<double>* samples;
        // Window and hop are in samples, what the switches should come to at 16000 Hz: 7.5ms is
        // 120, and a bare 12.5 is read as milliseconds and gives 200. Where a switch is absent the
        // defaults 400 and 160 are expected.
        std::size_t window;
        std::size_t hop;
        erb::Profile profile;
        int order;
    } cases[] = {
        {{}, erb::FrameMeasure::rms, &mix, 400, 160, erb::Profile::bandcalc, 4},
        {{"-m", "power", "-i", "1"},
         erb::FrameMeasure::power,
         &left,
         400,
         160,
         erb::Profile::bandcalc,
         4},
        {{"-m", "db", "-i", "2", "-w", "300samples", "-t", "7.5ms"},
         erb::FrameMeasure::db,
         &right,
         300,
         120,
         erb::Profile::bandcalc,
         4},
        {{"-m", "envelope", "-P", "slaney", "-O", "2", "-w", "12.5"},
         erb::FrameMeasure::envelope,
         &mix,
         200,
         160,
         erb::Profile::slaney,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-s", "80,6000,12", file});
        const Outcome r = erbgram(words);
        ASSERT_EQ(r.status, 0) << r.err;
        const Table t = tableOf(r.out);
        // The reference design repeats the -s 80,6000,12 given to the program. Its last member is
        // true for the envelope case alone, so a change to how the program designs its bank for a
        // measure has to be mirrored here.
        const erb::BankDesign design{erb::Kind::frequency,
                                     80.0F,
                                     6000.0F,
                                     12,
                                     fs,
                                     c.order,
                                     c.profile,
                                     c.measure == erb::FrameMeasure::envelope};
        // The -100.0 is the floor of -m db when no -f is given, as in these cases.
        const std::vector<float> expected =
            libraryFrames(design, {c.window, c.hop, c.measure, -100.0}, *c.samples);
        ASSERT_EQ(t.rows.size(), erb::frameCount(n, c.window, c.hop));
        EXPECT_EQ(floatsOf(t), expected); // the shortest text reads back to the very float
        for (std::size_t f = 0; f < t.times.size(); ++f) {
            // Exact, because the text of a time reads back to the same double and the expected
            // value is made by one division: frame 1 at a hop of 120 is 120 / 16000 = 0.0075.
            ASSERT_EQ(t.times[f], static_cast<double>(f * c.hop) / fs);
        }
    }
}

// A .npy file's header dict and its data.
struct Npy {
    std::string header;
    std::string data;
};

Npy npyOf(const std::string& bytes)
{
    // The explicit length 8 is needed because the version ends in a zero byte, where a plain
    // literal would stop. Other bytes give an empty Npy.
    if (bytes.size() < 10 || bytes.compare(0, 8, std::string("\x93NUMPY\x01\x00", 8)) != 0) {
        return {};
    }
    // The header's length is two bytes, low byte first. The casts keep bytes above 127 from
    // turning negative: 118 and 0 give 118, so the data starts at 10 + 118 = 128.
    const std::size_t length =
        static_cast<unsigned char>(bytes[8]) + 256U * static_cast<unsigned char>(bytes[9]);
    return {bytes.substr(10, length), bytes.substr(10 + length)};
}

// Copies with memcpy since a string's bytes need not be aligned for T. Bytes are taken in the
// machine's own order, which matches the '<' types of the headers on a little-endian machine. A
// remainder shorter than a T is dropped.
template <typename T> std::vector<T> valuesOf(const std::string& data)
{
    std::vector<T> v(data.size() / sizeof(T));
    std::memcpy(v.data(), data.data(), v.size() * sizeof(T));
    return v;
}

TEST(ErbgramFrames, NpyFilesHoldTheTablesValuesChannelsByFrames)
{
    Folder folder;
    const std::string file = folder / "noise.wav";
    ASSERT_TRUE(writeSound(file, floatWav, fs, 1, noise(5000, 3)));
    // The same run as text gives the values that the three .npy files are held against.
    const Table t = tableOf(erbgram({"-s", "100,5000,5", "-m", "db", file}).out);
    const Outcome r = erbgram({"-s", "100,5000,5", "-m", "db", "-o", folder / "c.npy", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Npy values = npyOf(bytesOf(folder / "c.npy"));
    const Npy centres = npyOf(bytesOf(folder / "c.centres.npy"));
    const Npy times = npyOf(bytesOf(folder / "c.times.npy"));
    ASSERT_EQ(t.rows.size(), 29U); // 1 + (5000 - 400) / 160
    // The ten bytes before the header count too: the data has to begin at a multiple of 64.
    EXPECT_EQ((10 + values.header.size()) % 64, 0U);
    // Drops the padding between the dict and the final character. The first '}' closes the dict,
    // as shapes are written with parentheses.
    const auto dictOf = [](const std::string& header) {
        return header.substr(0, header.find('}') + 1) + header.substr(header.size() - 1);
    };
    EXPECT_EQ(dictOf(values.header),
              "{'descr': '<f4', 'fortran_order': False, 'shape': (5, 29), }\n");
    EXPECT_EQ(dictOf(centres.header),
              "{'descr': '<f8', 'fortran_order': False, 'shape': (5,), }\n");
    EXPECT_EQ(dictOf(times.header), "{'descr': '<f8', 'fortran_order': False, 'shape': (29,), }\n");
    const std::vector<float> v = valuesOf<float>(values.data);
    ASSERT_EQ(v.size(), 5U * 29U);
    for (std::size_t c = 0; c < 5; ++c) {
        for (std::size_t f = 0; f < 29; ++f) {
            // The array has a channel per row, the table a frame per row, so the indexes swap:
            // channel 2 of frame 3 is v[2 * 29 + 3] = v[61] and t.rows[3][2].
            ASSERT_EQ(v[c * 29 + f], static_cast<float>(t.rows[f][c])) << c << " " << f;
        }
    }
    const std::vector<double> c = valuesOf<double>(centres.data);
    ASSERT_EQ(c.size(), t.centres.size());
    for (std::size_t i = 0; i < c.size(); ++i) { // the header's text is the centre's float
        // Read as a double, the short text is not quite the float it stands for; going through
        // float recovers it before the comparison with the stored double.
        EXPECT_EQ(c[i], static_cast<double>(static_cast<float>(t.centres[i])));
    }
    // Times are doubles in both outputs, so no narrowing is needed here.
    EXPECT_EQ(valuesOf<double>(times.data), t.times);
}

TEST(ErbgramFrames, StandardInputAPipeAndTheFileGiveTheSameTable)
{
    Folder folder;
    const std::string file = folder / "noise.wav";
    // Rounding to 16 bits happens once, in this file; the three runs then read the same bytes.
    ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, fs, 1, noise(9000, 4)));
    const Outcome fromFile = erbgram({"-c", "-p", "4", file});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out.substr(0, 10), "time_s,50,");
    // The second frame starts at 160 / 16000 = 0.01 s, which -p 4 writes with four decimals.
    EXPECT_NE(fromFile.out.find("\n0.0100,"), std::string::npos) << fromFile.out.substr(0, 900);
    const Outcome fromInput = erbgram({"-c", "-p", "4", "-"}, bytesOf(file));
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    const SignalledRun piped = signalWhileWaiting(ERBGRAM_PROGRAM, "erbgram",
                                                  {"-c", "-p", "4", "-"}, bytesOf(file), SIGTERM);
    // the pipe stays open: the run waits, and the signal ends it with every frame of what came
    EXPECT_EQ(piped.status, 128 + SIGTERM);
    EXPECT_EQ(piped.out, fromFile.out);
}

// A WAV header of 16-bit samples at fs that counts samples it may not be followed by.
std::string wavHeader(std::uint32_t samples)
{
    std::string h = "RIFF";
    // Writes the low byte first, as WAV wants: 16000 is 0x3E80 and in four bytes becomes 80 3E 00
    // 00.
    const auto put = [&h](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h += static_cast<char>((v >> (8 * i)) & 0xFFU);
        }
    };
    // The size counts what follows these first eight bytes: 36 more of header and two bytes a
    // sample, so 32036 for 16000 samples.
    put(36 + 2 * samples, 4);
    h += "WAVEfmt ";
    put(16, 4);
    // From here the fields are PCM, one channel, the rate, bytes per second, bytes per frame and
    // bits per sample; they must agree with the two-byte samples pcmOf makes.
    put(1, 2);
    put(1, 2);
    put(fs, 4);
    put(2 * fs, 4);
    put(2, 2);
    put(16, 2);
    h += "data";
    // The data size has to stay the last four bytes of the header, because a test below overwrites
    // it there.
    put(2 * samples, 4);
    return h;
}

std::string pcmOf(std::size_t samples) // a quiet ramp of 16-bit samples
{
    std::string bytes;
    for (std::size_t i = 0; i < samples; ++i) {
        // Values run from 0 to 999 and start again, so 4000 samples are four ramps in 8000 bytes.
        const auto v = static_cast<std::uint16_t>(i % 1000);
        bytes += static_cast<char>(v & 0xFFU);
        bytes += static_cast<char>(v >> 8U);
    }
    return bytes;
}

TEST(ErbgramRefuses, WhatItCannotRead)
{
    Folder folder;
    const std::string text = folder / "notes.wav";
    const std::string empty = folder / "empty.wav";
    const std::string none = folder / "none.wav";
    const std::string brief = folder / "brief.wav";
    const std::string cut = folder / "cut.wav";
    const std::string stereo = folder / "stereo.wav";
    const std::string low = folder / "low.wav";
    {
        const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::write(fd, "not a sound at all\n", 19), 19);
        ::close(fd);
        ::close(::open(empty.c_str(), O_WRONLY | O_CREAT, 0644));
        // The header promises 16000 samples and 4000 follow. Those still make 1 + (4000 - 400) /
        // 160 = 23 frames, the count the cut-short cases expect.
        const std::string cutBytes = wavHeader(16000) + pcmOf(4000);
        const int c = ::open(cut.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::write(c, cutBytes.data(), cutBytes.size()),
                  static_cast<ssize_t>(cutBytes.size()));
        ::close(c);
    }
    // A well-formed sound with no samples, unlike empty.wav, which has no bytes at all; the two
    // get different messages.
    ASSERT_TRUE(writeSound(none, floatWav, fs, 1, {}));
    // One sample short of the default window of 400, the largest length that gives no frame.
    ASSERT_TRUE(writeSound(brief, floatWav, fs, 1, std::vector<double>(399, 0.0)));
    ASSERT_TRUE(writeSound(stereo, floatWav, fs, 2, std::vector<double>(2000, 0.0)));
    // At 8000 Hz half the rate is 4000 Hz, so the channel at 4100 Hz is refused, and a window of
    // 0.01 ms is 0.08 of a sample, which comes to 0.
    ASSERT_TRUE(writeSound(low, floatWav, 8000, 1, std::vector<double>(2000, 0.0)));
    const std::string cutRows = "time_s\t100\t1000\n"; // the header; its rows are counted below
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::string input;
        std::string err;
        // 3 where the system would not open the file, 2 where it opened but its contents, or the
        // switches applied to it, cannot give a full result.
        int status;
        std::size_t rows; // the frames written before the message
    } cases[] = {
        {"missing",
         {folder / "nowhere.wav"},
         "",
         "erbgram: " + folder / "nowhere.wav" + ": cannot open: No such file or directory\n",
         3,
         0},
        {"notSound",
         {text},
         "",
         "erbgram: " + text + ": not a sound file that libsndfile reads (Format not recognised.)\n",
         2,
         0},
        {"emptyFile",
         {empty},
         "",
         "erbgram: " + empty
             + ": not a sound file that libsndfile reads (Format not recognised.)\n",
         2,
         0},
        {"noSamples", {none}, "", "erbgram: " + none + ": no samples\n", 2, 0},
        {"fewerThanAWindow",
         {brief},
         "",
         "erbgram: " + brief + ": 399 samples, fewer than a window of 400: no frames\n",
         2,
         0},
        {"cutShortFile",
         {cut},
         "",
         "erbgram: " + cut
             + ": the file is cut short: its header counts more samples than the "
               "4000 it holds (the 23 frames of what was read are written)\n",
         2,
         23},
        {"cutShortInput",
         {"-"},
         wavHeader(16000) + pcmOf(4000),
         "erbgram: standard input: the file is cut short: its header counts more samples than "
         "the 4000 it holds (the 23 frames of what was read are written)\n",
         2,
         23},
        {"noSuchChannel",
         {"-i", "3", stereo},
         "",
         "erbgram: " + stereo + " has 2 channels: -i wants 1 to 2, or mix\n",
         2,
         0},
        {"designRefused",
         {"-s", "100,4100,3", low},
         "",
         "erbgram: " + low
             + " at 8000 Hz: the channel at 4100 Hz: the centre frequency is not "
               "above 0 Hz and below half the sample rate (the highest channel that can be made is "
               "at "
               "3999.9998 Hz)\n",
         2,
         0},
        {"tooManyChannels",
         {"-s", "100,3000,5000", low},
         "",
         "erbgram: " + low + " at 8000 Hz: -s makes 5000 channels: a bank has 2 to 4096\n",
         2,
         0},
        {"windowBelowASample",
         {"-w", "0.01", low},
         "",
         "erbgram: " + low + " at 8000 Hz: a window of 0 samples: it is 1 to 16777216\n",
         2,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words = c.words;
        if (c.rows > 0) {
            // Only the cases that write frames get this bank, whose two channels sit at the ends
            // 100 and 1000 and so give the header in cutRows. It goes in front to keep the file
            // name last.
            words.insert(words.begin(), {"-s", "100,1000,2"});
        }
        const Outcome r = erbgram(words, c.input);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
        const Table t = tableOf(r.out);
        EXPECT_EQ(t.rows.size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(r.out.substr(0, cutRows.size()), cutRows);
        }
    }
}

// Runs erbgram with bytes in a pipe closed after them as its standard input.
Outcome fromPipe(const std::vector<std::string>& words, const std::string& bytes)
{
    int ends[2] = {-1, -1};
    Outcome r;
    // The bytes are written before there is a reader, so they must fit in the pipe's own buffer,
    // 65536 bytes by default on Linux; a larger write would block for ever. The Outcome given back
    // on failure has no output.
    if (bytes.size() > 60000 || ::pipe(ends) != 0
        || ::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        return r;
    }
    ::close(ends[1]);
    // With the write end closed before the spawn, the child cannot inherit it, and its input ends
    // after the last byte. Left open, the child would wait for more.
    const int out = fileWith("");
    const int err = fileWith("");
    r.status = waitFor(spawn(ERBGRAM_PROGRAM, "erbgram", words, ends[0], out, err));
    // Read after waitFor, when the child has ended and its output is complete.
    r.out = contentsOf(out);
    r.err = contentsOf(err);
    for (const int fd : {ends[0], out, err}) {
        ::close(fd);
    }
    return r;
}

TEST(ErbgramRefuses, AWavCutShortInAPipe)
{
    // a pipe cannot be measured: what ends it before its header's count is the end of the input
    const Outcome r = fromPipe({"-s", "100,1000,2", "-"}, wavHeader(16000) + pcmOf(4000));
    EXPECT_EQ(r.err, "erbgram: standard input: the file ends after 4000 of the 16000 samples its "
                     "header counts (the 23 frames of what was read are written)\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(tableOf(r.out).rows.size(), 23U);
    // The same samples under a header that counts them rightly: no message, status 0, and the same
    // table, which shows that the cut run above lost no frame.
    const Outcome whole = fromPipe({"-s", "100,1000,2", "-"}, wavHeader(4000) + pcmOf(4000));
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.out, r.out);
    // a header written as a stream, before the length was known, counts 2^32 - 1 bytes
    std::string streamed = wavHeader(4000);
    // Replaces the data size, the last four bytes. None of the four new bytes is zero, so the
    // literal's length is read as 4.
    streamed.replace(streamed.size() - 4, 4, "\xFF\xFF\xFF\xFF");
    const Outcome stream = fromPipe({"-s", "100,1000,2", "-"}, streamed + pcmOf(4000));
    EXPECT_EQ(stream.err, "");
    EXPECT_EQ(stream.status, 0);
    EXPECT_EQ(stream.out, r.out);
}

// Compared whole after each message below, so a change to the program's usage text has to be made
// here too.
const std::string usageLine =
    "usage: erbgram [-n | -e] [-P NAME] [-s LOW,HIGH,COUNT | -d LOW,HIGH,STEP] [-O ORDER] [-w "
    "WINDOW] [-t HOP] [-m MEASURE [-f FLOOR]] [-i CHANNEL] [-c] [-H] [-p DIGITS] [-o FILE.npy] "
    "FILE\n";

TEST(ErbgramRefuses, SwitchesThatAreWrong)
{
    // The names need not exist: the switches are judged before a file is opened, so each case ends
    // with status 1 and not with the 3 of a missing file.
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{}, "a sound FILE is wanted (- for standard input)"},
        {{"a.wav", "b.wav"}, "one sound FILE at a time, after the switches"},
        {{"-m", "loud", "a.wav"}, "-m wants rms, power, db or envelope"},
        {{"-f", "-80", "a.wav"}, "-f is the floor of -m db"},
        {{"-w", "25s", "a.wav"},
         "-w wants WINDOW in milliseconds (25 or 25ms) or in samples (400samples)"},
        {{"-t", "0samples", "a.wav"},
         "-t wants HOP in milliseconds (25 or 25ms) or in samples (400samples)"},
        {{"-O", "9", "a.wav"}, "-O wants ORDER from 1 to 8"},
        {{"-i", "0", "a.wav"}, "-i wants CHANNEL: a channel of the file from 1, or mix"},
        {{"-o", "out.txt", "a.wav"}, "-o wants FILE.npy"},
        {{"-o", "out.npy", "-c", "a.wav"}, "-o writes numpy's format: not with -c, -H or -p"},
        {{"-n", "a.wav"}, "-n and -e give the ends of -s or -d: not without them"},
        {{"-s", "100,4000", "a.wav"},
         "-s wants LOW,HIGH,COUNT with 0 <= LOW < HIGH and COUNT >= 2"},
        {{"-P", "slaney,ltfat", "a.wav"},
         "-P wants NAME, one of the profiles bandcalc, glasberg-moore-1990, ansi-s3.4-2007, "
         "slaney, ltfat, moore-glasberg-1983, praat, voicebox (-P list tells their sources)"},
        {{"--frames", "a.wav"}, "unknown switch --frames"},
        {{"-x", "a.wav"}, "unknown switch -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const Outcome r = erbgram(c.words);
        EXPECT_EQ(r.err, "erbgram: " + c.message + "\n" + usageLine);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
    }
    const Outcome listed = erbgram({"-P", "list"});
    EXPECT_EQ(listed.status, 0);
    // Both programs must print the same list of profiles, so the text is taken from erbtable and
    // not repeated here.
    EXPECT_EQ(listed.out, runProgram(ERBTABLE_PROGRAM, "erbtable", {"-P", "list"}, "").out);
}

TEST(ErbgramWrites, FailuresAreToldAndLeaveNoPartOfAFile)
{
    Folder folder;
    const std::string file = folder / "noise.wav";
    ASSERT_TRUE(writeSound(file, floatWav, fs, 1, noise(fs, 5)));
    Streams full;
    // Linux's /dev/full opens normally and fails on writing, so the error shows only once results
    // are written out.
    full.out = Stream::devFull;
    const Outcome r = erbgram({file}, "", full);
    EXPECT_EQ(r.err, "erbgram: cannot write results: No space left on device\n");
    EXPECT_EQ(r.status, 3);
    // The folder "missing" is not made, so the file cannot be created in it.
    const std::string npy = folder / "missing/c.npy";
    const Outcome n = erbgram({"-o", npy, file});
    EXPECT_EQ(n.err, "erbgram: cannot write " + npy + ": No such file or directory\n");
    EXPECT_EQ(n.status, 3);
    // a run that fails after the first file is written leaves none: the third name a folder
    ASSERT_EQ(::mkdir((folder / "c.times.npy").c_str(), 0755), 0);
    // The folder in the way of c.times.npy stops the run at its third file, when the values and
    // centres are already done.
    const Outcome t = erbgram({"-o", folder / "c.npy", file});
    EXPECT_EQ(t.status, 3);
    // Only the start of the message is compared; the system's reason after it is left open.
    EXPECT_NE(t.err.find("erbgram: cannot write " + folder / "c.times.npy" + ": "),
              std::string::npos)
        << t.err;
    // The word struct is needed because stat is also the name of the function called below.
    struct stat s {};
    // A result other than 0 means that no such file is left.
    EXPECT_NE(::stat((folder / "c.npy").c_str(), &s), 0);
    EXPECT_NE(::stat((folder / "c.centres.npy").c_str(), &s), 0);
}

} // namespace

namespace {

// The times of the table are std::to_chars's shortest text, made with printf alone (so that the
// page's module, whose library has no to_chars of doubles, writes the same): every frame time of
// common rates and hops, and doubles of every exponent.
TEST(ErbgramRows, TimesAreToCharsShortestText)
{
    // to_chars writes no closing zero, so the string is built from the range up to ptr. 64
    // characters are ample: the shortest text of a double takes at most 24.
    const auto toChars = [](double x) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
    };
    std::size_t compared = 0;
    std::size_t differ = 0;
    std::string first;
    // Counts the differences but keeps only the first as text, so a fault that touches many
    // thousands of values still gives one readable line.
    const auto compare = [&](double x) {
        ++compared;
        if (erbgram::timeText(x) != toChars(x)) {
            if (differ++ == 0) {
                first = toChars(x) + " written " + erbgram::timeText(x);
            }
        }
    };
    for (const double rate : {8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
        for (const std::size_t hop : {1U, 7U, 80U, 160U, 441U, 480U, 1000U}) {
            for (std::size_t f = 0; f < 20000; f += 3) {
                // f * hop stays below 2^53 and so is exact; the single division does the only
                // rounding, as in a frame's time.
                compare(static_cast<double>(f * hop) / rate);
            }
        }
    }
    std::uint64_t state = 88172645463325252ULL;
    for (int i = 0; i < 200000; ++i) {
        // The shifts and exclusive ors can be undone, so a state that starts above zero never
        // becomes zero and the sequence doesn't get stuck.
        state ^= state << 13U;
        state ^= state >> 7U;
        state ^= state << 17U;
        double x = 0.0;
        // Takes the 64 bits as a double, which reaches negative, tiny and huge values alike.
        // Infinities and NaNs come up too and are left out below.
        std::memcpy(&x, &state, sizeof x);
        if (std::isfinite(x)) {
            compare(x);
        }
    }
    // Cases at the edges: both zeros, the smallest double above zero, and values where the
    // notation changes. to_chars takes the shorter of the plain and exponent forms, so 0.0005
    // becomes 5e-04, five characters against six.
    for (const double x : {0.0, -0.0, 1e-05, 0.0005, 1e+16, 123456789012345680.0, 1e21, 5e-324}) {
        compare(x);
    }
    EXPECT_EQ(differ, 0U) << "of " << compared << "; the first: " << first;
}

} // namespace
