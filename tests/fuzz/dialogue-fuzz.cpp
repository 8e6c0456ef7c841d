// Fuzzes a whole dialogue in-process: the first byte chooses the dialogue, the rest is standard
// input. The dialogue ends; every line on standard output is a result line of that dialogue, and
// standard error holds nothing but its prompts and its own messages.
#include <string>
#include <string_view>

#include "dialogue.h"
#include "fuzz-check.h"

namespace {

// Removes the leading run of digits from s and tells whether there was at least one. Without any,
// s stays as it was.
bool skipDigits(std::string_view& s)
{
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        ++n;
    }
    s.remove_prefix(n);
    return n > 0;
}

// Consumes text only on a full match. A failed call leaves s untouched, so callers can try one
// alternative after another. substr stops at the end of s, so a shorter s simply compares unequal.
bool skip(std::string_view& s, std::string_view text)
{
    if (s.substr(0, text.size()) != text) {
        return false;
    }
    s.remove_prefix(text.size());
    return true;
}

// A number as "%.Nf" writes it.
bool skipFixed(std::string_view& s, std::size_t decimals)
{
    // The result is ignored because the minus sign is optional.
    skip(s, "-");
    if (!skipDigits(s) || !skip(s, ".")) {
        return false;
    }
    // Counts the decimals on a copy: with "50 Hz" left in s, rest becomes " Hz", and 5 - 3 = 2
    // digits.
    std::string_view rest = s;
    skipDigits(rest);
    if (s.size() - rest.size() != decimals) {
        return false;
    }
    s = rest;
    return true;
}

// s is a copy, so the caller's view does not move. The final empty() rejects trailing text, and
// "inf" or "nan" fails because skipFixed needs digits.
bool isResultLine(std::string_view s, std::string_view label)
{
    return skip(s, "Frequency ") && skipFixed(s, 1) && skip(s, " Hz:  p = ") && skipFixed(s, 2)
           && skip(s, "  ") && skip(s, label) && skip(s, " = ") && skipFixed(s, 2)
           && skip(s, " Hz, ERB-Number is ") && skipFixed(s, 2) && s.empty();
}

// A message about a word: the prefix, the word in quotes as printable text, a newline.
bool skipWordMessage(std::string_view& s)
{
    if (!skip(s, "Not a number: \"") && !skip(s, "Out of range: \"")) {
        return false;
    }
    // Only the byte just before the newline must be a quote, so quotes inside the word pass. The
    // end == 0 test keeps s[end - 1] in range.
    std::size_t end = s.find('\n');
    if (end == std::string_view::npos || end == 0 || s[end - 1] != '"') {
        return false;
    }
    // Bytes from 0x80 up fail either way: they are negative where char is signed, and above 0x7e
    // where it is not.
    for (char c : s.substr(0, end)) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    s.remove_prefix(end + 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    using Dialogue =
        calculator::Outcome (*)(erb::ErbValues&, const erb::ErbConstants&, calculator::Streams&);
    static constexpr Dialogue dialogues[] = {
        calculator::frequencyDialogue, calculator::erbNumberDialogue, calculator::erbWidthDialogue};
    static constexpr std::string_view prompts[] = {"Frequency, Hz (0 to finish) ",
                                                   "Erb number? (0 to finish) ",
                                                   "ERB width (Hz)? (0 to finish) "};
    // One index selects both the dialogue and its prompt, so the two arrays must keep the same
    // order.
    const std::size_t mode = data[0] % 3;

    const int in = memoryFile(data + 1, size - 1);
    const int out = memoryFile(nullptr, 0);
    const int err = memoryFile(nullptr, 0);
    calculator::Streams io = calculator::makeStreams(in, out, err);
    erb::ErbValues values{};
    const calculator::Outcome outcome = dialogues[mode](values, erb::makeErbConstants(), io);
    FUZZ_CHECK(outcome == calculator::Outcome::finished
               || outcome == calculator::Outcome::someRefused);

    const std::string results = contentsOf(out);
    std::string_view lines = results;
    std::size_t resultLines = 0;
    while (!lines.empty()) {
        std::size_t end = lines.find('\n');
        // An unfinished last line fails here.
        FUZZ_CHECK(end != std::string_view::npos);
        FUZZ_CHECK(isResultLine(lines.substr(0, end), mode == 2 ? "ERBwidth" : "ERB width"));
        lines.remove_prefix(end + 1);
        ++resultLines;
    }

    const std::string messages = contentsOf(err);
    std::string_view rest = messages;
    std::size_t promptCount = 0;
    std::size_t wordMessages = 0;
    while (!rest.empty()) {
        // Each pass consumes a prompt or a message, or aborts, so the loop ends.
        if (skip(rest, prompts[mode])) {
            ++promptCount;
        } else {
            FUZZ_CHECK(skipWordMessage(rest));
            ++wordMessages;
        }
    }
    // A prompt may go unanswered, but each result line or message needs its own.
    FUZZ_CHECK(resultLines + wordMessages <= promptCount);
    FUZZ_CHECK((wordMessages > 0) == (outcome == calculator::Outcome::someRefused));
    ::close(in);
    ::close(out);
    ::close(err);
    return 0;
}
