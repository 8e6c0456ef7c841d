// erbgram's switches: the bank's spacing and profile (as erbtable's -s, -d, -n, -e and -P), its
// order, the frames' window, hop and measure, the file's channel, and how the cochleagram is
// written.
#ifndef ERBGRAM_SWITCHES_H
#define ERBGRAM_SWITCHES_H

#include <cstddef>
#include <string>

#include "arguments.h" // erbtable's grammar: its spacing, numbers, profiles and digits
#include "bandcalc/bank.h"

namespace erbgram {

// A window or hop as given: milliseconds ("25", "25ms") or samples ("400samples").
struct Duration {
    bool given = false; // else the library's default for a cochleagram
    bool inSamples = false;
    double milliseconds = 0.0;
    std::size_t samples = 0;
};

// What the switches asked for.
struct Settings {
    // The spacing (source spacing when -s or -d was given), the kind of its ends, the profile (at
    // most one), the format of the numbers and the header line, as erbtable holds them.
    erbtable::Settings table;
    bool spaced = false; // -s or -d given; else the library's default cochleagram channels
    int order = 0;       // 0: the library's default
    Duration window;
    Duration hop;
    bool measureGiven = false;
    erb::FrameMeasure measure = erb::FrameMeasure::rms;
    bool floorGiven = false;
    double floorDb = 0.0;
    std::size_t channel = 0; // of the file, from 1; 0 mixes them all to one
    std::string npy;         // -o FILE.npy; empty: the table on standard output
    std::string file;        // the sound file's name, "-" for standard input
};

enum class Switches { run, usage, help, version, profiles };

// Reads argv's switches and the file word into s; with Switches::usage, problem says what is
// wrong, as the usage error shows it.
Switches readSwitches(int argc, char* argv[], Settings& s, std::string& problem);

// The samples of a duration at sample rate fs, 0 where it is below half a sample or past what a
// count holds.
std::size_t samplesIn(const Duration& d, double fs);

// The name of the sidecar files of -o NAME.npy: NAME.centres.npy and NAME.times.npy.
std::string sidecarOf(const std::string& npy, const char* what);

} // namespace erbgram

#endif
