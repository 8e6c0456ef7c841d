// erbtable's rows.
#include "rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include <unistd.h>

#include "ending.h"
#include "reader.h"
#include "scale.h"
#include "shortest.h"
#include "signals.h"
#include "writer.h"

namespace erbtable {
namespace {

// The rows of a spacing made and written at a time.
constexpr std::size_t chunkRows = 1024;

// The block of rows written at a time to a file or a pipe.
constexpr std::size_t largeBlock = std::size_t{64} * 1024;

// The most words of standard input converted at a time.
constexpr std::size_t batchWords = 128;

struct Table {
    console::Output out;
    Format format;
    bool rowPerWord = false; // -k
    bool quiet = false;      // -q
};

// Writes the row of v, frequency being the shortest digits of its frequency when they are known.
bool putRow(Table& t, const erb::ErbValues& v, numbers::Decimal frequency = {})
{
    static_assert(rowMax <= console::lineRoom); // so there is no room only once a write failed
    char* const room = console::roomFor(t.out, rowMax);
    return room != nullptr && console::addLine(t.out, formatRow(room, v, t.format, frequency));
}

// The shortest digits of the frequency of v, typed as r, when r's digits are known to be them.
numbers::Decimal typedFrequency(erb::Kind kind, const console::ReadResult& r,
                                const erb::ErbValues& v)
{
    return kind == erb::Kind::frequency && numbers::shortestAsTyped(r.digits, r.decimals)
                   && v.freqHz == r.value
               ? numbers::Decimal{r.digits, -r.decimals}
               : numbers::Decimal{};
}

// Writes what is held back; how the run went, done if it went well.
Outcome finish(Table& t, Outcome done)
{
    return console::finishOutput(t.out, STDERR_FILENO, "erbtable: cannot write results: ")
               ? done
               : Outcome::writeFailed;
}

// With -k writes the empty row of a word that gets no row of values, and then (unless -q) tells
// why, where being "line L" or "argument N": the row first, so that a program reading the rows
// one by one gets it even while the message waits; false when writing the row failed.
bool refuse(Table& t, const std::string& where, std::string_view why, std::string_view bytes,
            bool cut, std::string_view reason = {})
{
    const bool written = !t.rowPerWord || console::putLine(t.out, emptyRowOf(t.format));
    if (!t.quiet) {
        const std::string after = reason.empty() ? "" : " (" + std::string(reason) + ")";
        console::reportWord(STDERR_FILENO, "erbtable: " + where + ": " + std::string(why) + ": ",
                            bytes, cut, after);
    }
    return written;
}

// Why a value is outside the scale, as the library tells it, in reason (of 128 bytes).
std::string_view reasonOf(erb::Kind kind, erb::Status status, const erb::ErbConstants& k,
                          char* reason)
{
    return {reason, std::min<std::size_t>(erb::scaleReason(kind, status, k, reason, 128), 127)};
}

// The words of standard input read and not yet answered. Their values are worked out a batch at a
// time by the array conversions, while the input has bytes at hand and rows go out in blocks;
// a row written at once (a terminal, -l) is answered as soon as its word is read.
struct Pending {
    console::ReadResult words[batchWords];
    float typed[batchWords];           // the numbers among them, in order
    erb::ErbValues values[batchWords]; // and their values
    std::size_t count = 0;
    std::size_t numbers = 0;
    unsigned char input[largeBlock + console::lookAhead]; // the block standard input is read into
};

// Writes the rows of the pending words, and the messages of those refused, in their order; false
// when a write failed.
bool answer(const Settings& s, Table& t, const erb::ErbConstants& k, Pending& p, bool& refused)
{
    erb::fromValues(s.kind, std::span<const float>(p.typed, p.numbers),
                    std::span<erb::ErbValues>(p.values, p.numbers), k);
    std::size_t number = 0;
    for (std::size_t i = 0; i < p.count; ++i) {
        const console::ReadResult& r = p.words[i];
        const erb::ErbValues* v = nullptr;
        std::string_view why = "not a number";
        erb::Status status = erb::Status::ok;
        if (r.status == console::ReadStatus::number) {
            v = &p.values[number];
            status = erb::onScaleConverted(s.kind, p.typed[number], p.values[number], k);
            why = status == erb::Status::ok ? "" : "out of range";
            ++number;
        }
        refused = refused || !why.empty();
        if (why.empty()) {
            if (!putRow(t, *v, typedFrequency(s.kind, r, *v))) {
                return false;
            }
            continue;
        }
        char reason[128];
        const std::string_view because =
            status == erb::Status::ok ? "" : reasonOf(s.kind, status, k, reason);
        const bool written =
            refuse(t, "line " + std::to_string(r.line), why,
                   std::string_view(r.word.bytes, r.word.length), r.word.cut, because);
        if (!written) {
            return false;
        }
    }
    p.count = 0;
    p.numbers = 0;
    return true;
}

Outcome tableOfInput(const Settings& s, Table& t, const erb::ErbConstants& k)
{
    console::Input in = console::makeInput(STDIN_FILENO);
    bool refused = false;
    auto pending = std::make_unique<Pending>();
    Pending& p = *pending;
    // A read takes what the input has, up to a large block: no more reads than need be, and no
    // read waits for more than is there.
    console::useBlock(in, p.input, largeBlock);
    bool first = true;
    // The outcome once what is pending is answered.
    const auto ending = [&](Outcome done) {
        if (!answer(s, t, k, p, refused)) {
            return finish(t, Outcome::writeFailed);
        }
        return finish(t, done == Outcome::finished && refused ? Outcome::someRefused : done);
    };
    for (;;) {
        if (console::caughtSignal() != 0) {
            return ending(Outcome::readFailed);
        }
        if (first) { // a file saved by an editor that marks its UTF-8 so
            console::skipByteOrderMark(in);
            first = false;
        }
        // read into the next pending place, at once where the number is in the bytes at hand
        console::ReadResult& r = p.words[p.count];
        if (!console::readBuffered(in, r)) {
            r = console::readWord(in);
        }
        switch (r.status) {
        case console::ReadStatus::end:
            return ending(Outcome::finished);
        case console::ReadStatus::interrupted:
            return ending(Outcome::readFailed);
        case console::ReadStatus::failed: {
            const Outcome done = ending(Outcome::readFailed);
            if (done == Outcome::readFailed) {
                console::reportError(STDERR_FILENO, "erbtable: cannot read input: ", in.error);
            }
            return done;
        }
        case console::ReadStatus::notNumber:
        case console::ReadStatus::number:
            ++p.count;
            if (r.status == console::ReadStatus::number) {
                p.typed[p.numbers++] = r.value;
            }
            if ((p.count == batchWords || t.out.direct || !console::buffered(in))
                && !answer(s, t, k, p, refused)) {
                return finish(t, Outcome::writeFailed);
            }
            break;
        }
    }
}

Outcome tableOfWords(const Settings& s, Table& t, const erb::ErbConstants& k, int argc,
                     const char* const argv[])
{
    bool refused = false;
    for (int i = s.firstWord; i < argc; ++i) {
        const std::string_view text = argv[i];
        float typed = 0.0F;
        erb::ErbValues v{};
        const bool number = numberIn(text, typed);
        const erb::Status status = number ? erb::onScale(s.kind, typed, v, k) : erb::Status::ok;
        const std::string_view why = !number                     ? "not a number"
                                     : status != erb::Status::ok ? "out of range"
                                                                 : "";
        char reason[128];
        const std::string_view because =
            number && status != erb::Status::ok ? reasonOf(s.kind, status, k, reason) : "";
        refused = refused || !why.empty();
        // The word as given, cut as any word shown.
        const std::string_view shown = text.substr(0, console::shownWordBytes);
        const bool written = why.empty() ? putRow(t, v)
                                         : refuse(t, "argument " + std::to_string(i), why, shown,
                                                  text.size() > shown.size(), because);
        if (!written) {
            return finish(t, Outcome::writeFailed);
        }
        if (console::caughtSignal() != 0) {
            break;
        }
    }
    return finish(t, refused ? Outcome::someRefused : Outcome::finished);
}

Outcome tableOfSpacing(const Settings& s, Table& t, const erb::ErbConstants& k, std::size_t count)
{
    erb::ErbValues rows[chunkRows];
    for (std::size_t first = 0; first < count && console::caughtSignal() == 0; first += chunkRows) {
        const std::span<erb::ErbValues> chunk(rows, std::min(chunkRows, count - first));
        spacingRows(s, count, first, chunk, k);
        for (const erb::ErbValues& v : chunk) {
            if (console::caughtSignal() != 0) {
                break;
            }
            if (!putRow(t, v)) {
                return finish(t, Outcome::writeFailed);
            }
        }
    }
    return finish(t, Outcome::finished);
}

} // namespace

Outcome writeTable(const Settings& s, const erb::ErbConstants& constants, std::size_t rows,
                   int argc, const char* const argv[])
{
    Table t;
    t.out = console::makeOutput(STDOUT_FILENO);
    t.out.direct = t.out.direct || s.lineBuffered;
    // Rows for a program or a file go out in large blocks: nothing asks for 512 bytes here.
    if (!t.out.direct) {
        static char block[largeBlock + console::lineRoom];
        console::useBlock(t.out, block, largeBlock);
    }
    t.format = s.format;
    t.rowPerWord = s.rowPerWord;
    t.quiet = s.quiet;
    if (s.header && !console::putLine(t.out, headerOf(s.format))) {
        return finish(t, Outcome::writeFailed);
    }
    try {
        switch (s.source) {
        case Source::input:
            return tableOfInput(s, t, constants);
        case Source::words:
            return tableOfWords(s, t, constants, argc, argv);
        case Source::spacing:
            return tableOfSpacing(s, t, constants, rows);
        }
    } catch (const std::bad_alloc&) { // a message's text: the rows held are still written
        console::report(STDERR_FILENO, "erbtable: out of memory\n");
        return finish(t, Outcome::outOfMemory);
    }
    return finish(t, Outcome::finished);
}

} // namespace erbtable
