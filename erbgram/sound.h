// Sound files as erbgram reads them, through libsndfile: a file or standard input, one channel of
// it or all of them mixed, a block of samples at a time, and whether it ended where its header
// says it does.
#ifndef ERBGRAM_SOUND_H
#define ERBGRAM_SOUND_H

#include <cstddef>
#include <string>
#include <vector>

namespace erbgram {

struct Sound; // an open sound file

// How a file opened: open, or why not.
enum class Opened { open, cannotOpen, notSound };

// Opens the sound file name ("-" for standard input) into *sound; on a failure, why into problem
// (the system's reason for a file that cannot be opened, libsndfile's for one it does not read).
Opened openSound(const std::string& name, Sound*& sound, std::string& problem);
void closeSound(Sound* sound);

double sampleRateOf(const Sound& sound);
int channelsOf(const Sound& sound);

// The next samples of the file, at most block of them, into samples: channel `channel` (from 1),
// or with 0 the mean of all the channels. false at the end of the file, or where reading failed
// (readProblem then tells why).
bool readBlock(Sound& sound, std::size_t channel, std::size_t block, std::vector<double>& samples);

// Why the file ended before its header said it would (a decoder's error, fewer samples than the
// header counts, a data chunk longer than the file), or "" for a file read whole.
std::string readProblem(const Sound& sound);

// The samples read so far.
std::size_t samplesRead(const Sound& sound);

} // namespace erbgram

#endif
