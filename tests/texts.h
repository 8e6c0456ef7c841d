// Test helpers: the texts that bandcalc writes.
#ifndef BANDCALC_TESTS_TEXTS_H
#define BANDCALC_TESTS_TEXTS_H

#include <string>

inline const std::string banner = "bandcalc [-n] [-e]\n\n";
// One literal in pieces: a newline has to be written at the end of each piece, since the compiler
// joins them with nothing between.
inline const std::string usage = "Use:  bandcalc [-e] -[n]\n"
                                 "Default is to ask for a frequency in Hz\n"
                                 "-I  gives info\n"
                                 "-n  asks for Erb Number (Erb-Rate)\n"
                                 "-e  asks for ERB width in Hz\n\n\n";
// Built from usage when the program starts, so it must stay below it: inline variables are
// initialised in the order of their definitions.
inline const std::string illegal = "get command line option: Invalid argument\n"
                                   "Illegal command line switch\n\n\n"
                                   + usage;

// Gives an empty string for n of zero or less; times(2, "ab") is "abab".
inline std::string times(int n, const std::string& text)
{
    std::string all;
    for (int i = 0; i < n; ++i) {
        all += text;
    }
    return all;
}

// The prompts of the three dialogues, n of them.
inline std::string hz(int n) { return times(n, "Frequency, Hz (0 to finish) "); }
inline std::string num(int n) { return times(n, "Erb number? (0 to finish) "); }
inline std::string wid(int n) { return times(n, "ERB width (Hz)? (0 to finish) "); }

// The frequency has one decimal, the other numbers two: 132.494 is written as 132.49. The newline
// belongs to the text, so lines can be joined or repeated as they are.
inline const std::string line1000 =
    "Frequency 1000.0 Hz:  p = 30.19  ERB width = 132.49 Hz, ERB-Number is 15.59\n";
inline const std::string line100 =
    "Frequency 100.0 Hz:  p = 11.28  ERB width = 35.46 Hz, ERB-Number is 3.36\n";
inline const std::string line440 =
    "Frequency 440.0 Hz:  p = 24.41  ERB width = 72.11 Hz, ERB-Number is 9.95\n";
inline const std::string line4000 =
    "Frequency 4000.0 Hz:  p = 35.09  ERB width = 455.96 Hz, ERB-Number is 27.05\n";

#endif
