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
    int optopt = 0;                    // after '?': the letter at fault
};

struct Case {
    const char* name;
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
    {"clustered", {"-en"}, "e,n,I", {letter('e'), letter('n'), end}, 2},
    {"separate", {"-e", "-n"}, "e,n,I", {letter('e'), letter('n'), end}, 3},
    {"wordEndsScan", {"-e", "file", "-n"}, "e,n,I", {letter('e'), end, end}, 2},
    {"doubleDash", {"--"}, "e,n,I", {end}, 2},
    {"doubleDashEndsScan", {"--", "-n"}, "e,n,I", {end}, 2},
    {"loneDash", {"-"}, "e,n,I", {end}, 2},
    {"unknownLetter", {"-x"}, "e,n,I", {{'?', std::nullopt, 'x'}}, 1, false, report},
    {"unknownLetterSilent", {"-x"}, "e,n,I", {bad}, 1, true},
    {"colonIsIllegal", {"-:"}, "e,n,I", {bad}, 1, false, report},
    {"commaIsLetter", {"-,"}, "e,n,I", {letter(','), end}, 2},
    {"slashIsNoSwitch", {"/e"}, "e,n,I", {end}, 1},
    {"doubleDashLetter", {"--n"}, "e,n,I", {end}, 2},
    {"longOptionEnds", {"--help", "-n"}, "e,n,I", {end}, 2},
    {"dashInsideWord", {"-e-n"}, "e,n,I", {letter('e'), bad}, 1, false, report},
    {"noWords", {}, "e,n,I", {end}, 1},
    {"repeated", {"-I", "-I"}, "e,n,I", {letter('I'), letter('I'), end}, 3},
    {"lowerCaseIllegal", {"-i"}, "e,n,I", {bad}, 1, false, report},
    // After an error on the last letter of a word, the next call meets the word's end.
    {"afterErrorAtWordEnd", {"-x", "-n"}, "e,n,I", {bad, end}, 2, false, report},
    {"argumentInWord", {"-ofile"}, "o:n", {{'o', "file"}, end}, 2},
    {"argumentNextWord", {"-o", "file"}, "o:n", {{'o', "file"}, end}, 3},
    {"argumentLooksLikeSwitch", {"-o", "-n"}, "o:n", {{'o', "-n"}, end}, 3},
    {"argumentAfterCluster",
     {"-no", "file", "-n"},
     "o:n",
     {letter('n'), {'o', "file"}, letter('n'), end},
     4},
    {"argumentMissing", {"-o"}, "o:n", {{'?', std::nullopt, 'o'}, end}, 2, false, report},
    {"colonIllegalWithArguments", {"-:"}, "o:n", {bad}, 1, false, report},
    {"highByteLetter", {"-\xe9"}, "\xe9", {letter(0xe9), end}, 2},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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
        if (want.optopt != 0) {
            EXPECT_EQ(options::optopt, want.optopt);
        }
    }
    ::dup2(savedStderr, 2);
    ::close(savedStderr);

    EXPECT_EQ(options::optind, c.optindAfter);
    EXPECT_EQ(contentsOf(err), c.message);
    EXPECT_EQ(argv, pointersBefore);
    EXPECT_EQ(words, wordsBefore);
    ::close(err);
}

INSTANTIATE_TEST_SUITE_P(Table, Scan, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

// Tests that a reset starts a second scan from the first word, with the error report on again.
TEST(Scan, resetStartsAgain)
{
    std::string words[] = {"prog", "-x"};
    char* argv[] = {words[0].data(), words[1].data(), nullptr};
    options::opterr = 0;
    EXPECT_EQ(options::getopt(2, argv, "n"), '?');
    options::resetScan();
    EXPECT_EQ(options::optind, 1);
    EXPECT_EQ(options::opterr, 1);

    int err = fileWith("");
    int savedStderr = ::dup(2);
    ::dup2(err, 2);
    EXPECT_EQ(options::getopt(2, argv, "n"), '?');
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    EXPECT_EQ(contentsOf(err), report);
    ::close(err);
}

} // namespace
