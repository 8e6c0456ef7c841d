// The conversion dialogues. They differ only in the prompt, the field typed, the conversion and
// the label of the width in the result line.
#include "dialogue.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include <unistd.h>

#include "format.h"
#include "signals.h"

namespace calculator {
namespace {

struct Dialogue {
    std::string_view prompt;
    erb::Kind kind; // of the values typed
    std::string_view widthLabel;
};

constexpr Dialogue frequency{"Frequency, Hz (0 to finish) ", erb::Kind::frequency,
                             widthLabelOf(erb::Kind::frequency)};
constexpr Dialogue erbNumber{"Erb number? (0 to finish) ", erb::Kind::erbNumber,
                             widthLabelOf(erb::Kind::erbNumber)};
constexpr Dialogue erbWidth{"ERB width (Hz)? (0 to finish) ", erb::Kind::erbWidth,
                            widthLabelOf(erb::Kind::erbWidth)};

static_assert(resultLineMax <= console::lineRoom); // so there is no room only once a write failed

// Writes the result line for values to out, formatted straight into its block. Returns false once
// a write has failed.
bool putResult(console::Output& out, const erb::ErbValues& values, std::string_view widthLabel)
{
    char* const room = console::roomFor(out, resultLineMax);
    return room != nullptr && console::addLine(out, formatResult(room, values, widthLabel));
}

// The reads of a dialogue not yet answered: after a number read, the numbers that follow it in
// the bytes at hand, read at once and converted together by the array conversions (which give
// each value the single conversion's bits). Nothing of it can be seen: a read of bytes at hand
// neither waits nor fails, and each is answered in turn, prompt, signal check and all.
struct Reads {
    static constexpr std::size_t most = 64;
    console::ReadResult read[most];
    float typed[most];
    erb::ErbValues values[most];
    std::size_t count = 0;
    std::size_t next = 0;
};

// Reads the next value, and with a number those at hand after it, converting the numbers.
void readOn(const Dialogue& d, const erb::ErbConstants& constants, console::Input& in, Reads& r)
{
    r.read[0] = console::readNumber(in);
    r.count = 1;
    r.next = 0;
    if (r.read[0].status != console::ReadStatus::number) {
        return;
    }
    while (r.count < Reads::most && console::readBuffered(in, r.read[r.count])) {
        ++r.count;
    }
    for (std::size_t i = 0; i < r.count; ++i) {
        r.typed[i] = r.read[i].value;
    }
    erb::fromValues(d.kind, std::span<const float>(r.typed, r.count),
                    std::span<erb::ErbValues>(r.values, r.count), constants);
}

// Ends a dialogue: writes what is held back and tells how the run went, done if it went well.
Outcome finish(Streams& io, Outcome done)
{
    return console::finishOutput(io.output, io.errorFd, "Cannot write results: ")
               ? done
               : Outcome::writeFailed;
}

// Runs dialogue d until a value not above 0, the end of input or a failure: prompts, reads a value
// into its field of values, converts it and writes its result line. A value that is no number or
// whose results are not finite gets a message instead, and the dialogue goes on. A signal caught
// ends it as the end of input does. Every result line held back is written before the dialogue
// returns, and before a read failure is reported.
Outcome converse(const Dialogue& d, erb::ErbValues& values, const erb::ErbConstants& constants,
                 Streams& io)
{
    bool refused = false;
    Reads reads;
    for (;;) {
        const Outcome ended = refused ? Outcome::someRefused : Outcome::finished;
        if (console::caughtSignal() != 0) {
            return finish(io, Outcome::interrupted);
        }
        if (io.promptsSeen) {
            console::report(io.errorFd, d.prompt);
        }
        if (reads.next == reads.count) {
            readOn(d, constants, io.input, reads);
        }
        const std::size_t at = reads.next++;
        const console::ReadResult& read = reads.read[at];
        // The commonest: a number above 0 with its values finite. Every other case is told apart
        // below, in the same order.
        if (read.status == console::ReadStatus::number && read.value > 0.0F
            && erb::allFinite(reads.values[at])) {
            values = reads.values[at];
            if (!putResult(io.output, values, d.widthLabel)) {
                return finish(io, Outcome::writeFailed);
            }
            continue;
        }
        if (read.status == console::ReadStatus::end) {
            if (io.errorIsTerminal) { // so that the shell's prompt starts on a line of its own
                console::report(io.errorFd, "\n");
            }
            return finish(io, ended);
        }
        if (read.status == console::ReadStatus::interrupted) {
            return finish(io, Outcome::interrupted);
        }
        if (read.status == console::ReadStatus::failed) {
            const Outcome done = finish(io, Outcome::readFailed);
            if (done == Outcome::readFailed) {
                console::reportError(io.errorFd, "Cannot read input: ", io.input.error);
            }
            return done;
        }

        // The value gets no result line: the start of the message.
        std::string_view refusal = "Out of range: "; // a number above 0 whose values are not finite
        const float typed = read.value;
        if (read.status == console::ReadStatus::notNumber || std::isnan(typed)) {
            refusal = "Not a number: ";
        } else if (!(typed > 0.0F)) {
            return finish(io, ended);
        } else {
            values = reads.values[at];
        }
        const std::string_view word(read.word.bytes, read.word.length);
        console::reportWord(io.errorFd, refusal, word, read.word.cut);
        refused = true;
    }
}

} // namespace

Streams makeStreams(int inputFd, int outputFd, int errorFd)
{
    Streams io;
    io.input = console::makeInput(inputFd);
    io.output = console::makeOutput(outputFd);
    io.errorFd = errorFd;
    io.errorIsTerminal = ::isatty(errorFd) == 1;
    io.promptsSeen = !console::isNullDevice(errorFd);
    return io;
}

Outcome frequencyDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io)
{
    return converse(frequency, values, constants, io);
}

Outcome erbNumberDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io)
{
    return converse(erbNumber, values, constants, io);
}

Outcome erbWidthDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io)
{
    return converse(erbWidth, values, constants, io);
}

} // namespace calculator
