// Fuzzes the number reader with arbitrary input: every read makes progress and the input ends;
// a rejected word is consumed up to white space; the word shown is the start of the text read; a
// number read from plain decimal text is the float that an exact conversion of the text gives;
// and reading the numbers at hand first (readBuffered, then readNumber where it takes none) gives
// the same reads.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz-check.h"
#include "reader.h"

namespace {

bool isSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isPlainDecimal(const std::string& text)
{
    return text.find_first_not_of("+-0123456789.eE") == std::string::npos;
}

// Where the reader stands in the input.
std::size_t offsetOf(const console::Input& in)
{
    return static_cast<std::size_t>(::lseek(in.fd, 0, SEEK_CUR)) - (in.end - in.pos);
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRead(const console::ReadResult& a, const console::ReadResult& b)
{
    return a.status == b.status && sameFloat(a.value, b.value) && a.line == b.line
           && a.word.length == b.word.length && a.word.cut == b.word.cut
           && std::memcmp(a.word.bytes, b.word.bytes, a.word.length) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memoryFile(data, size);
    console::Input in = console::makeInput(fd);
    std::vector<console::ReadResult> reads;
    for (std::size_t calls = 0;; ++calls) {
        FUZZ_CHECK(calls <= size);
        const std::size_t before = offsetOf(in);
        const console::ReadResult r = console::readNumber(in);
        reads.push_back(r);
        const std::size_t after = offsetOf(in);
        FUZZ_CHECK(r.status != console::ReadStatus::failed);
        if (r.status == console::ReadStatus::end) {
            FUZZ_CHECK(after == size);
            break;
        }
        FUZZ_CHECK(after > before);

        std::size_t start = before;
        while (start < after && isSpace(data[start])) {
            ++start;
        }
        const std::string text(reinterpret_cast<const char*>(data) + start, after - start);
        FUZZ_CHECK(!text.empty());
        FUZZ_CHECK(r.word.length == std::min(text.size(), console::shownWordBytes));
        FUZZ_CHECK(r.word.cut == (text.size() > console::shownWordBytes));
        FUZZ_CHECK(std::memcmp(r.word.bytes, text.data(), r.word.length) == 0);

        if (r.status == console::ReadStatus::notNumber) {
            FUZZ_CHECK(after == size || isSpace(data[after]));
        } else if (isPlainDecimal(text)) {
            // The C library's strtof rounds exactly, with overflow to infinity and underflow
            // to zero; it must take the whole text as one number too.
            char* last = nullptr;
            errno = 0;
            const float exact = std::strtof(text.c_str(), &last);
            FUZZ_CHECK(last == text.c_str() + text.size());
            FUZZ_CHECK(sameFloat(r.value, exact));
        }
    }

    FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    console::Input again = console::makeInput(fd);
    for (const console::ReadResult& want : reads) {
        console::ReadResult got;
        if (!console::readBuffered(again, got)) {
            got = console::readNumber(again);
        }
        FUZZ_CHECK(sameRead(got, want));
    }
    ::close(fd);
    return 0;
}
