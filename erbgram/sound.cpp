// Sound files through libsndfile.
#include "sound.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "signals.h"

namespace erbgram {

struct Sound {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::vector<double> frames; // a block of the file's frames, its channels interleaved
    std::size_t read = 0;
};

namespace {

// What libsndfile's log says of the chunk of samples, on a line such as "data : 32000 (should be
// 15978)": the size the header states and, where the file holds less, the size found instead
// (libsndfile cuts what it reads to what the file holds, and says so only there).
struct ChunkSize {
    bool stated = false;
    std::uint64_t said = 0;
    bool cut = false; // a size found is given
    std::uint64_t found = 0;
};

ChunkSize chunkSizeIn(std::string_view line)
{
    ChunkSize size;
    // the chunk's name (WAV's, AIFF's, AU's), spaces, a colon, spaces, the size
    for (const std::string_view name : {"data", "SSND", "Data Size"}) {
        std::size_t at = line.find_first_not_of(' ');
        if (at == std::string_view::npos || line.substr(at, name.size()) != name) {
            continue;
        }
        at = line.find_first_not_of(' ', at + name.size());
        if (at == std::string_view::npos || line[at] != ':') {
            continue;
        }
        at = line.find_first_not_of(' ', at + 1);
        if (at == std::string_view::npos) {
            continue;
        }
        const char* last = line.data() + line.size();
        const auto [end, ec] = std::from_chars(line.data() + at, last, size.said);
        size.stated = ec == std::errc();
        const std::string_view rest(end, static_cast<std::size_t>(last - end));
        constexpr std::string_view should = " (should be ";
        if (size.stated && rest.starts_with(should)) {
            size.cut =
                std::from_chars(rest.data() + should.size(), last, size.found).ec == std::errc();
        }
        return size;
    }
    return size;
}

ChunkSize chunkSizeOf(SNDFILE* file)
{
    char log[16384] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    std::string_view rest(log);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (const ChunkSize size = chunkSizeIn(rest.substr(0, end)); size.stated) {
            return size;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return {};
}

} // namespace

Opened openSound(const std::string& name, Sound*& sound, std::string& problem)
{
    sound = nullptr;
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (standardInput) { // libsndfile reads again after an interrupted read: a signal must end it
        console::endInputOnSignal(STDIN_FILENO);
    }
    if (fd < 0) {
        problem = std::strerror(errno);
        return Opened::cannotOpen;
    }
    auto* s = new Sound;
    s->file = sf_open_fd(fd, SFM_READ, &s->info, standardInput ? SF_FALSE : SF_TRUE);
    if (s->file == nullptr) {
        problem = sf_strerror(nullptr);
        if (!standardInput) {
            ::close(fd);
        }
        delete s;
        return Opened::notSound;
    }
    if (s->info.channels < 1 || s->info.samplerate < 1) { // as no file libsndfile opens has
        problem = "no channels or no sample rate";
        closeSound(s);
        return Opened::notSound;
    }
    sound = s;
    return Opened::open;
}

void closeSound(Sound* sound)
{
    if (sound != nullptr) {
        sf_close(sound->file);
        delete sound;
    }
}

double sampleRateOf(const Sound& sound) { return sound.info.samplerate; }
int channelsOf(const Sound& sound) { return sound.info.channels; }
std::size_t samplesRead(const Sound& sound) { return sound.read; }

bool readBlock(Sound& sound, std::size_t channel, std::size_t block, std::vector<double>& samples)
{
    const auto channels = static_cast<std::size_t>(sound.info.channels);
    sound.frames.resize(block * channels);
    const sf_count_t got =
        sf_readf_double(sound.file, sound.frames.data(), static_cast<sf_count_t>(block));
    const auto n = got > 0 ? static_cast<std::size_t>(got) : 0;
    samples.resize(n);
    const double* at = sound.frames.data();
    for (std::size_t i = 0; i < n; ++i, at += channels) {
        if (channel > 0) {
            samples[i] = at[channel - 1];
            continue;
        }
        double sum = 0.0; // the channels in their order, then their mean
        for (std::size_t c = 0; c < channels; ++c) {
            sum += at[c];
        }
        samples[i] = sum / static_cast<double>(channels);
    }
    sound.read += n;
    return n > 0;
}

std::string readProblem(const Sound& sound)
{
    if (sf_error(sound.file) != SF_ERR_NO_ERROR) {
        return std::string("the file is damaged or cut short (") + sf_strerror(sound.file) + ")";
    }
    // Sizes of 0 and of 2^32 - 1 are the marks of a file written as a stream, its header written
    // before its length was known: its count is no count, and its end is where it ends.
    const ChunkSize size = chunkSizeOf(sound.file);
    if (size.stated && (size.said == 0 || size.said == 0xFFFFFFFFU)) {
        return {};
    }
    const sf_count_t counted = sound.info.frames; // SF_COUNT_MAX where the header does not say
    if (counted != SF_COUNT_MAX && static_cast<sf_count_t>(sound.read) < counted) {
        return "the file ends after " + std::to_string(sound.read) + " of the "
               + std::to_string(counted) + " samples its header counts";
    }
    if (size.cut && size.said > size.found) {
        return "the file is cut short: its header counts more samples than the "
               + std::to_string(sound.read) + " it holds";
    }
    return {};
}

} // namespace erbgram
