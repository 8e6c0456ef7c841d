// Fuzzes the whole-word reading that erbtable uses against the grammar written out apart: every
// white-space-separated word is read as one; it is a number exactly when all of it is a sign,
// digits with at most one point (one digit at least) and an exponent with digits; and then it is
// the float that strtof, an exact conversion, makes of it.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz-check.h"
#include "reader.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDecimal(std::string_view w)
{
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    for (; i < w.size() && isDigit(w[i]); ++i) {
        ++digits;
    }
    if (i < w.size() && w[i] == '.') {
        for (++i; i < w.size() && isDigit(w[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
            ++i;
        }
        const std::size_t first = i;
        for (; i < w.size() && isDigit(w[i]); ++i) {
        }
        if (i == first) {
            return false;
        }
    }
    return i == w.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    console::Input in = console::makeInput(text);
    std::size_t at = 0;
    std::size_t line = 1;
    for (;;) {
        while (at < size && isSpace(text[at])) {
            line += text[at] == '\n' ? 1 : 0;
            ++at;
        }
        const console::ReadResult r = console::readWord(in);
        if (at == size) {
            FUZZ_CHECK(r.status == console::ReadStatus::end);
            break;
        }
        std::size_t end = at;
        while (end < size && !isSpace(text[end])) {
            ++end;
        }
        const std::string word(text.substr(at, end - at));
        FUZZ_CHECK(r.line == line);
        FUZZ_CHECK(r.word.length == std::min(word.size(), console::shownWordBytes));
        FUZZ_CHECK(std::memcmp(r.word.bytes, word.data(), r.word.length) == 0);
        if (isDecimal(word)) {
            FUZZ_CHECK(r.status == console::ReadStatus::number);
            errno = 0;
            const float exact = std::strtof(word.c_str(), nullptr);
            FUZZ_CHECK(std::memcmp(&exact, &r.value, sizeof exact) == 0);
        } else {
            FUZZ_CHECK(r.status == console::ReadStatus::notNumber);
        }
        at = end;
    }
    return 0;
}
