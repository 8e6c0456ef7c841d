// Tests of the option scanner: the letters handed out call by call, where the scan stops, the
// arguments of letters marked with ':', and the error report.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "files.h"
#include "getopt.h"

namespace {

struct Call {
    int result;
    std::optional<std::string> optarg; // nullopt: optarg is null
};

struct Case {
    std::vector<std::string> words; // the argument words after the command name
    const char* optionS;
    std::vector<Call> calls;
    int optindAfter;
    bool silent = false; // opterr cleared before the scan
    std::string message = {};
};

const std::string report = "get command line option: Invalid argument\n";
const Call end{-1, std::nullopt};
const Call bad{'?', std::nullopt};

Call letter(int c) { return {c, std::nullopt}; }

const Case cases[] = {
    {{"-en"}, "e,n,I", {letter('e'), letter('n'), end}, 2},
    {{"-e", "-n"}, "e,n,I", {letter('e'), letter('n'), end}, 3},
    {{"-e", "file", "-n"}, "e,n,I", {letter('e'), end, end}, 2},
    {{"--"}, "e,n,I", {end}, 2},
    {{"--", "-n"}, "e,n,I", {end}, 2},
    {{"-"}, "e,n,I", {end}, 2},
    {{"-x"}, "e,n,I", {bad}, 1, false, report},
    {{"-x"}, "e,n,I", {bad}, 1, true},
    {{"-:"}, "e,n,I", {bad}, 1, false, report},
    {{"-,"}, "e,n,I", {letter(','), end}, 2},
    {{"/e"}, "e,n,I", {end}, 1},
    {{"--n"}, "e,n,I", {end}, 2},
    {{"--help", "-n"}, "e,n,I", {end}, 2},
    {{"-e-n"}, "e,n,I", {letter('e'), bad}, 1, false, report},
    {{}, "e,n,I", {end}, 1},
    {{"-I", "-I"}, "e,n,I", {letter('I'), letter('I'), end}, 3},
    {{"-i"}, "e,n,I", {bad}, 1, false, report},
    // After an error on the last letter of a word, the next call meets the word's end.
    {{"-x", "-n"}, "e,n,I", {bad, end}, 2, false, report},
    {{"-ofile"}, "o:n", {{'o', "file"}, end}, 2},
    {{"-o", "file"}, "o:n", {{'o', "file"}, end}, 3},
    {{"-o", "-n"}, "o:n", {{'o', "-n"}, end}, 3},
    {{"-no", "file", "-n"}, "o:n", {letter('n'), {'o', "file"}, letter('n'), end}, 4},
    {{"-o"}, "o:n", {bad, end}, 2, false, report},
    {{"-:"}, "o:n", {bad}, 1, false, report},
    {{"-\xe9"}, "\xe9", {letter(0xe9), end}, 2},
};

void PrintTo(const Case& c, std::ostream* os)
{
    for (const std::string& w : c.words) {
        *os << w << ' ';
    }
    *os << "with \"" << c.optionS << '"';
}

class Scan : public testing::TestWithParam<Case> {};

// Tests the results of successive calls, optarg after each, optind at the end, errno and the
// message on standard error, and that the argument vector is left as it was.
TEST_P(Scan, handsOutLettersInOrder)
{
    const Case& c = GetParam();
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const std::vector<char*> pointersBefore = argv;
    const std::vector<std::string> wordsBefore = words;
    const int argc = static_cast<int>(words.size());

    options::resetScan();
    options::opterr = c.silent ? 0 : 1;
    int err = fileWith("");
    int savedStderr = ::dup(2);
    ::dup2(err, 2);
    for (const Call& want : c.calls) {
        errno = ERANGE;
        int got = options::getopt(argc, argv.data(), c.optionS);
        EXPECT_EQ(got, want.result);
        if (want.optarg) {
            ASSERT_NE(options::optarg, nullptr);
            EXPECT_EQ(std::string(options::optarg), *want.optarg);
        } else {
            EXPECT_EQ(options::optarg, nullptr);
        }
        EXPECT_EQ(errno, got == '?' ? EINVAL : ERANGE);
    }
    ::dup2(savedStderr, 2);
    ::close(savedStderr);

    EXPECT_EQ(options::optind, c.optindAfter);
    EXPECT_EQ(contentsOf(err), c.message);
    EXPECT_EQ(argv, pointersBefore);
    EXPECT_EQ(words, wordsBefore);
    ::close(err);
}

INSTANTIATE_TEST_SUITE_P(Table, Scan, testing::ValuesIn(cases));

} // namespace
