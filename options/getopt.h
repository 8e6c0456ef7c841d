// The option scanner: hands out the switch letters of a program's argument words one call at a
// time. It knows nothing of the program that uses it.
#ifndef OPTIONS_GETOPT_H
#define OPTIONS_GETOPT_H

namespace options {

// Index in the argument vector of the word being scanned, or of the next word to look at; once the
// scan has ended, of the first word it did not consume (or argc). Starts at 1.
extern int optind;
// When non-zero (the start), errors are reported on standard error.
extern int opterr;
// The argument of the letter just returned, or null.
extern char* optarg;
// The letter of the last error: one that is not in optionS, or one whose argument is missing.
extern int optopt;

// Returns the next switch letter of argv as a value from 1 to 255, '?' for an error (errno is then
// EINVAL), or -1 when there are no more switches. A word that does not begin with '-' ends the scan
// and is not consumed; a lone "-" and any word that begins with "--" end it and are consumed.
// Letters may be clustered in one word ("-en"). A letter followed by ':' in optionS takes an
// argument, the rest of its word or else the next word. The caller passes the same argc, argv and
// optionS on every call; argv is only read.
int getopt(int argc, char* const argv[], const char* optionS);

// Puts the scanner back to its state at program start, for a second scan.
void resetScan();

} // namespace options

#endif
