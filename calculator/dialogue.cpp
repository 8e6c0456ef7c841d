// The conversion dialogues. They differ only in the prompt, the field typed, the conversion and
// the label of the width in the result line.
#include "dialogue.h"

#include <cmath>
#include <string_view>

#include <unistd.h>

namespace calculator {
namespace {

struct Dialogue {
    std::string_view prompt;
    float erb::ErbValues::*field;
    void (*convert)(erb::ErbValues&, const erb::ErbConstants&);
    std::string_view widthLabel;
};

constexpr Dialogue frequency{"Frequency, Hz (0 to finish) ", &erb::ErbValues::freqHz,
                             erb::fromFrequency, "ERB width"};
constexpr Dialogue erbNumber{"Erb number? (0 to finish) ", &erb::ErbValues::ErbNo,
                             erb::fromErbNumber, "ERB width"};
constexpr Dialogue erbWidth{"ERB width (Hz)? (0 to finish) ", &erb::ErbValues::ERBwidth,
                            erb::fromErbWidth, "ERBwidth"};

bool printable(const erb::ErbValues& v)
{
    return std::isfinite(v.freqHz) && std::isfinite(v.p) && std::isfinite(v.ERBwidth)
           && std::isfinite(v.ErbNo);
}

// Ends a dialogue: writes what is held back and tells how the run went.
Outcome finish(Console& io, bool refused)
{
    if (!console::flush(io.output)) {
        console::reportError(io.errorFd, "Cannot write results: ", io.output.error);
        return Outcome::writeFailed;
    }
    return refused ? Outcome::finishedAfterBadInput : Outcome::finished;
}

Outcome converse(const Dialogue& d, erb::ErbValues& values, const erb::ErbConstants& constants,
                 Console& io)
{
    bool refused = false;
    for (;;) {
        if (io.promptsSeen) {
            console::report(io.errorFd, d.prompt);
        }
        const console::ReadResult read = console::readNumber(io.input);
        if (read.status == console::ReadStatus::end) {
            if (io.inputIsTerminal) { // so that the shell's prompt starts on a line of its own
                console::report(io.errorFd, "\n");
            }
            return finish(io, refused);
        }
        if (read.status == console::ReadStatus::failed) {
            const Outcome done = finish(io, refused);
            if (done == Outcome::writeFailed) {
                return done;
            }
            console::reportError(io.errorFd, "Cannot read input: ", io.input.error);
            return Outcome::readFailed;
        }

        // The start of the message when the value gets no result line.
        std::string_view refusal;
        const float typed = read.value;
        if (read.status == console::ReadStatus::notNumber || std::isnan(typed)) {
            refusal = "Not a number: ";
        } else if (!(typed > 0.0F)) {
            return finish(io, refused);
        } else if (std::isinf(typed)) {
            refusal = "Out of range: ";
        } else {
            values.*d.field = typed;
            d.convert(values, constants);
            if (!printable(values)) {
                refusal = "Out of range: ";
            }
        }
        if (!refusal.empty()) {
            console::reportWord(io.errorFd, refusal, read.word);
            refused = true;
        } else if (!console::putResult(io.output, values, d.widthLabel)) {
            console::reportError(io.errorFd, "Cannot write results: ", io.output.error);
            return Outcome::writeFailed;
        }
    }
}

} // namespace

Console makeConsole(int inputFd, int outputFd, int errorFd)
{
    Console io;
    io.input = console::makeInput(inputFd);
    io.output = console::makeOutput(outputFd);
    io.errorFd = errorFd;
    io.inputIsTerminal = ::isatty(inputFd) == 1;
    io.promptsSeen = !console::isNullDevice(errorFd);
    return io;
}

Outcome frequencyDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io)
{
    return converse(frequency, values, constants, io);
}

Outcome erbNumberDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io)
{
    return converse(erbNumber, values, constants, io);
}

Outcome erbWidthDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io)
{
    return converse(erbWidth, values, constants, io);
}

} // namespace calculator
