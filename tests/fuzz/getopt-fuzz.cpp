// Fuzzes the option scanner with arbitrary argument vectors: the first byte chooses the letter
// string, the rest are words split at NUL bytes. The scan ends within argc plus the number of
// letters calls, optind never decreases nor passes argc, letters returned are in the string,
// optarg points into a word, and the vector is left as it was.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz-check.h"
#include "getopt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const letterStrings[] = {"e,n,I", "o:n", "ab:c:", "x::y", ""};
    if (size == 0) {
        return 0;
    }
    const char* optionS = letterStrings[data[0] % 5];

    std::vector<std::string> words{"prog"};
    std::string word;
    for (std::size_t i = 1; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    std::size_t letters = 0;
    for (std::string& w : words) {
        argv.push_back(w.data());
        letters += w.size();
    }
    argv.push_back(nullptr);
    const std::vector<char*> pointersBefore = argv;
    const std::vector<std::string> wordsBefore = words;
    const int argc = static_cast<int>(words.size());

    options::resetScan();
    options::opterr = 0;
    int lastOptind = options::optind;
    for (std::size_t calls = 1;; ++calls) {
        FUZZ_CHECK(calls <= static_cast<std::size_t>(argc) + letters);
        const int c = options::getopt(argc, argv.data(), optionS);
        FUZZ_CHECK(options::optind >= lastOptind && options::optind <= argc);
        lastOptind = options::optind;
        if (c == -1) {
            FUZZ_CHECK(options::optarg == nullptr);
            break;
        }
        FUZZ_CHECK(c >= 1 && c <= 255);
        if (c != '?') {
            FUZZ_CHECK(c != ':' && std::strchr(optionS, c) != nullptr);
        }
        if (options::optarg != nullptr) {
            bool inside = false;
            for (const std::string& w : words) {
                inside = inside
                         || (options::optarg >= w.data() && options::optarg <= w.data() + w.size());
            }
            FUZZ_CHECK(inside);
        }
    }
    FUZZ_CHECK(argv == pointersBefore && words == wordsBefore);
    return 0;
}
