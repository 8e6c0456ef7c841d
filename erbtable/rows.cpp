// erbtable's rows.
#include "rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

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
    std::span<const Scale> scales;
    bool profileColumn = false; // more than one profile: each row begins with its name
    bool wide = false;          // -D
};

// The longest name of a profile, and its separator.
constexpr std::size_t profileRoom = 24;

// Writes the profile column of a row for scale into room, when the table has one: its length.
std::size_t putProfile(const Table& t, const Scale& scale, char* room)
{
    if (!t.profileColumn) {
        return 0;
    }
    const std::string_view name = erb::profileName(scale.profile);
    std::memcpy(room, name.data(), name.size());
    room[name.size()] = t.format.csv ? ',' : '\t';
    return name.size() + 1;
}

// Writes the row of v, frequency being the shortest digits of its frequency when they are known.
bool putRow(Table& t, const Scale& scale, const erb::ErbValues& v, numbers::Decimal frequency = {})
{
    // so there is no room only once a write failed
    static_assert(rowMax + profileRoom <= console::lineRoom);
    char* const room = console::roomFor(t.out, rowMax + profileRoom);
    if (room == nullptr) {
        return false;
    }
    const std::size_t name = putProfile(t, scale, room);
    return console::addLine(t.out, name + formatRow(room + name, v, t.format, frequency));
}

// The row of v in double precision (-D).
bool putRow64(Table& t, const Scale& scale, const erb::ErbValues64& v)
{
    std::string line;
    if (t.profileColumn) {
        line.append(erb::profileName(scale.profile)).append(1, t.format.csv ? ',' : '\t');
    }
    appendRow64(line, v, t.format);
    return console::putLine(t.out, line);
}

// The row of empty fields of a word refused, with its profile when the table names them.
bool putEmptyRow(Table& t, const Scale& scale)
{
    char room[rowMax + profileRoom];
    const std::size_t name = putProfile(t, scale, room);
    const std::string_view empty = emptyRowOf(t.format);
    std::memcpy(room + name, empty.data(), empty.size());
    return console::putLine(t.out, std::string_view(room, name + empty.size()));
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

// With -k writes the empty rows of a word that gets no row of values in scales, and then (unless
// -q) tells why, where being "line L" or "argument N": the rows first, so that a program reading
// the rows one by one gets them even while the message waits; false when writing a row failed.
bool refuse(Table& t, std::span<const Scale> scales, const std::string& where, std::string_view why,
            std::string_view bytes, bool cut, std::string_view reason = {})
{
    bool written = true;
    for (const Scale& scale : scales) {
        written = written && (!t.rowPerWord || putEmptyRow(t, scale));
    }
    if (!t.quiet) {
        const std::string after = reason.empty() ? "" : " (" + std::string(reason) + ")";
        console::reportWord(STDERR_FILENO, "erbtable: " + where + ": " + std::string(why) + ": ",
                            bytes, cut, after);
    }
    return written;
}

// Why a value is outside scale, as the library tells it, in reason (of reasonRoom bytes); in a
// table of profiles, with the profile's name.
constexpr std::size_t reasonRoom = 192;

std::string_view reasonOf(const Table& t, erb::Kind kind, erb::Status status, const Scale& scale,
                          char* reason)
{
    std::size_t at = 0;
    if (t.profileColumn) {
        const std::string_view name = erb::profileName(scale.profile);
        at = name.copy(reason, name.size());
        at += std::string_view(": ").copy(reason + at, 2);
    }
    const std::size_t n =
        t.wide ? erb::scaleReason64(kind, status, scale.profile, reason + at, reasonRoom - at)
               : scaleReason(kind, status, scale, reason + at, reasonRoom - at);
    return {reason, at + std::min(n, reasonRoom - at - 1)};
}

// The values of a word in each scale of a table.
constexpr std::size_t maxScales = erb::profileCount;

// The words of standard input read and not yet answered. Their values are worked out a batch at a
// time by the array conversions, while the input has bytes at hand and rows go out in blocks;
// a row written at once (a terminal, -l) is answered as soon as its word is read.
struct Pending {
    console::ReadResult words[batchWords];
    float typed[batchWords];                      // the numbers among them, in order
    double wide[batchWords];                      // with -D, as doubles
    erb::ErbValues values[maxScales][batchWords]; // and their values in each scale
    std::size_t count = 0;
    std::size_t numbers = 0;
    unsigned char input[largeBlock + console::lookAhead]; // the block standard input is read into
};

// Writes the rows of the pending words, and the messages of those refused, in their order; false
// when a write failed.
bool answer(const Settings& s, Table& t, Pending& p, bool& refused)
{
    const std::span<const float> typed(p.typed, p.numbers);
    for (std::size_t j = 0; j < t.scales.size() && !s.wide; ++j) {
        fromValues(s.kind, typed, std::span<erb::ErbValues>(p.values[j], p.numbers), t.scales[j]);
    }
    std::size_t number = 0;
    for (std::size_t i = 0; i < p.count; ++i) {
        const console::ReadResult& r = p.words[i];
        if (r.status != console::ReadStatus::number) {
            refused = true;
            if (!refuse(t, t.scales, "line " + std::to_string(r.line), "not a number",
                        std::string_view(r.word.bytes, r.word.length), r.word.cut)) {
                return false;
            }
            continue;
        }
        for (std::size_t j = 0; j < t.scales.size(); ++j) {
            const Scale& scale = t.scales[j];
            erb::ErbValues& v = p.values[j][number];
            erb::ErbValues64 wide{};
            const erb::Status status =
                s.wide ? erb::onScale64(s.kind, p.wide[number], wide, scale.profile)
                : ownProfile(scale)
                    ? erb::onScaleConverted(s.kind, p.typed[number], v, scale.constants)
                    : onScale(s.kind, p.typed[number], v, scale);
            if (status == erb::Status::ok) {
                if (!(s.wide ? putRow64(t, scale, wide)
                             : putRow(t, scale, v, typedFrequency(s.kind, r, v)))) {
                    return false;
                }
                continue;
            }
            refused = true;
            char reason[reasonRoom];
            if (!refuse(t, {&scale, 1}, "line " + std::to_string(r.line), "out of range",
                        std::string_view(r.word.bytes, r.word.length), r.word.cut,
                        reasonOf(t, s.kind, status, scale, reason))) {
                return false;
            }
        }
        ++number;
    }
    p.count = 0;
    p.numbers = 0;
    return true;
}

Outcome tableOfInput(const Settings& s, Table& t)
{
    console::Input in = console::makeInput(STDIN_FILENO);
    bool refused = false;
    auto pending = std::make_unique<Pending>();
    Pending& p = *pending;
    // A read takes what the input has, up to a large block: no more reads than need be, and no
    // read waits for more than is there.
    console::useBlock(in, p.input, largeBlock);
    in.wide = s.wide;
    bool first = true;
    // The outcome once what is pending is answered.
    const auto ending = [&](Outcome done) {
        if (!answer(s, t, p, refused)) {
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
                p.wide[p.numbers] = r.wide;
                p.typed[p.numbers++] = r.value;
            }
            if ((p.count == batchWords || t.out.direct || !console::buffered(in))
                && !answer(s, t, p, refused)) {
                return finish(t, Outcome::writeFailed);
            }
            break;
        }
    }
}

Outcome tableOfWords(const Settings& s, Table& t, int argc, const char* const argv[])
{
    bool refused = false;
    for (int i = s.firstWord; i < argc; ++i) {
        const std::string_view text = argv[i];
        float typed = 0.0F;
        double wide = 0.0;
        const bool number = s.wide ? rateIn(text, wide) : numberIn(text, typed);
        // The word as given, cut as any word shown.
        const std::string_view shown = text.substr(0, console::shownWordBytes);
        const bool cut = text.size() > shown.size();
        const std::string where = "argument " + std::to_string(i);
        if (!number) {
            refused = true;
            if (!refuse(t, t.scales, where, "not a number", shown, cut)) {
                return finish(t, Outcome::writeFailed);
            }
        }
        for (std::size_t j = 0; number && j < t.scales.size(); ++j) {
            const Scale& scale = t.scales[j];
            erb::ErbValues v{};
            erb::ErbValues64 v64{};
            const erb::Status status = s.wide ? erb::onScale64(s.kind, wide, v64, scale.profile)
                                              : onScale(s.kind, typed, v, scale);
            char reason[reasonRoom];
            const bool written = status == erb::Status::ok
                                     ? (s.wide ? putRow64(t, scale, v64) : putRow(t, scale, v))
                                     : refuse(t, {&scale, 1}, where, "out of range", shown, cut,
                                              reasonOf(t, s.kind, status, scale, reason));
            refused = refused || status != erb::Status::ok;
            if (!written) {
                return finish(t, Outcome::writeFailed);
            }
        }
        if (console::caughtSignal() != 0) {
            break;
        }
    }
    return finish(t, refused ? Outcome::someRefused : Outcome::finished);
}

// The rows of a spacing, a chunk at a time, in single precision or (Values64, -D) double.
template <class Values>
Outcome spacingTable(const Settings& s, Table& t, std::span<const std::size_t> counts)
{
    static Values rows[chunkRows];
    for (std::size_t j = 0; j < t.scales.size(); ++j) {
        const std::size_t count = counts[j];
        for (std::size_t first = 0; first < count && console::caughtSignal() == 0;
             first += chunkRows) {
            const std::span<Values> chunk(rows, std::min(chunkRows, count - first));
            if constexpr (std::is_same_v<Values, erb::ErbValues64>) {
                spacingRows64(s, count, first, chunk, t.scales[j]);
            } else {
                spacingRows(s, count, first, chunk, t.scales[j]);
            }
            for (const Values& v : chunk) {
                if (console::caughtSignal() != 0) {
                    break;
                }
                bool written = false;
                if constexpr (std::is_same_v<Values, erb::ErbValues64>) {
                    written = putRow64(t, t.scales[j], v);
                } else {
                    written = putRow(t, t.scales[j], v);
                }
                if (!written) {
                    return finish(t, Outcome::writeFailed);
                }
            }
        }
    }
    return finish(t, Outcome::finished);
}

Outcome tableOfSpacing(const Settings& s, Table& t, std::span<const std::size_t> counts)
{
    return s.wide ? spacingTable<erb::ErbValues64>(s, t, counts)
                  : spacingTable<erb::ErbValues>(s, t, counts);
}

} // namespace

Outcome writeTable(const Settings& s, std::span<const Scale> scales,
                   std::span<const std::size_t> rows, int argc, const char* const argv[])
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
    t.scales = scales.first(std::min(scales.size(), maxScales));
    t.profileColumn = t.scales.size() > 1;
    t.wide = s.wide;
    const std::string header =
        (t.profileColumn ? std::string(s.format.csv ? "profile," : "profile\t") : std::string())
        + std::string(headerOf(s.format));
    if (s.header && !console::putLine(t.out, header)) {
        return finish(t, Outcome::writeFailed);
    }
    try {
        switch (s.source) {
        case Source::input:
            return tableOfInput(s, t);
        case Source::words:
            return tableOfWords(s, t, argc, argv);
        case Source::spacing:
            return tableOfSpacing(s, t, rows);
        }
    } catch (const std::bad_alloc&) { // a message's text: the rows held are still written
        console::report(STDERR_FILENO, "erbtable: out of memory\n");
        return finish(t, Outcome::outOfMemory);
    }
    return finish(t, Outcome::finished);
}

} // namespace erbtable
