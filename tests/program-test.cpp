// End-to-end tests of bandcalc: the built program run with argument words and standard input,
// its standard output, standard error and exit status compared whole.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "process.h"
#include "texts.h"

namespace {

// Runs bandcalc with words as its argument words, and with settings added to its environment.
Outcome run(const std::vector<std::string>& words, const std::string& input, Streams streams = {},
            const std::vector<std::string>& settings = {})
{
    // BANDCALC_PROGRAM is the path to execute, while "bandcalc" becomes word 0, so the rows list
    // only the words after the program's name.
    return runProgram(BANDCALC_PROGRAM, "bandcalc", words, input, streams, settings);
}

// With -e the expected line has "ERBwidth" in one word; in the other modes it is "ERB width".
// Output is compared whole, so the spacing counts. This stays above the table because objects in
// one source file are initialized in order, and the rows copy its text.
const std::string width100 =
    "Frequency 698.6 Hz:  p = 27.95  ERBwidth = 100.00 Hz, ERB-Number is 12.98\n";

// One run and all that is expected of it. The streams come last and have a default, so a row names
// them only when one is not an in-memory file.
struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> words;
    std::string input;
    // Must be empty when standard output is not an in-memory file, since runProgram then collects
    // nothing; the same holds for err and standard error.
    std::string out;
    std::string err;
    // In the rows below, 0 is a normal end, 1 an illegal switch, 2 a run that rejected some input
    // and 3 a stream that failed.
    int status;
    Streams streams = {};
};

// The number given to hz, num or wid counts prompts in a row, and the value or end of input that
// finishes the run takes one too: "1000\n" expects hz(2). In wordsAreSkipped, the hz(2) after
// "INF" is the prompt answered by the 1 of "1e" and the one that meets the leftover "e"; the last
// hz(2) is for 440 and 0. A full disk shows only when output is really written: after seven
// prompts for eight values, but after both prompts when there is just one value.
const Case cases[] = {
    // The dialogues and their values.
    {"frequencies",
     {},
     "1000\n100\n440\n4000\n0\n",
     line1000 + line100 + line440 + line4000,
     banner + hz(5),
     0},
    {"erbNumbers",
     {"-n"},
     "1 10 30 0",
     "Frequency 26.1 Hz:  p = 3.79  ERB width = 27.48 Hz, ERB-Number is 1.00\n"
     "Frequency 443.8 Hz:  p = 24.48  ERB width = 72.52 Hz, ERB-Number is 10.00\n"
     "Frequency 5582.7 Hz:  p = 35.64  ERB width = 626.61 Hz, ERB-Number is 30.00\n",
     banner + num(4),
     0},
    {"erbWidths",
     {"-e"},
     "100 1000 24.673 10 132.49 0",
     width100
         + "Frequency 9045.8 Hz:  p = 36.18  ERBwidth = 1000.00 Hz, ERB-Number is 34.34\n"
           "Frequency 0.0 Hz:  p = 0.00  ERBwidth = 24.67 Hz, ERB-Number is 0.00\n"
           "Frequency -136.1 Hz:  p = -54.43  ERBwidth = 10.00 Hz, ERB-Number is -8.38\n"
           "Frequency 1000.0 Hz:  p = 30.19  ERBwidth = 132.49 Hz, ERB-Number is 15.59\n",
     banner + wid(6),
     0},

    // The last value the result line's fast path takes, 99999999 units of 0.01, and the first
    // it leaves to the general one.
    {"widthsAtTheFastPathsEdge",
     {"-e"},
     "999999.94 1000000 0",
     "Frequency 9274401.0 Hz:  p = 37.10  ERBwidth = 999999.94 Hz, ERB-Number is 98.40\n"
     "Frequency 9274402.0 Hz:  p = 37.10  ERBwidth = 1000000.00 Hz, ERB-Number is 98.40\n",
     banner + wid(3),
     0},

    // How a run ends.
    {"zeroAtFirstPrompt", {}, "0\n1000\n", "", banner + hz(1), 0},
    {"negativeEnds", {}, "-5 1000", "", banner + hz(1), 0},
    {"minusInfinityEnds", {}, "-INF 1000", "", banner + hz(1), 0},
    {"negativeBeyondRangeEnds", {}, "-1e39 1000", "", banner + hz(1), 0},
    {"tooSmallEnds", {}, "1e-50 1000", "", banner + hz(1), 0},
    {"endOfInputEnds", {}, "1000\n", line1000, banner + hz(2), 0},
    {"emptyInput", {}, "", "", banner + hz(1), 0},
    {"severalOnOneLine",
     {},
     "100 200 0\n",
     line100 + "Frequency 200.0 Hz:  p = 17.30  ERB width = 46.24 Hz, ERB-Number is 5.83\n",
     banner + hz(3),
     0},

    // Input that is no number, or out of range: a message, the run goes on, status 2.
    {"numberThenLetters",
     {},
     "100abc 0",
     line100,
     banner + hz(2) + "Not a number: \"abc\"\n" + hz(1),
     2},
    {"wordsAreSkipped",
     {},
     "abc -abc INF 1e 440 0",
     "Frequency 1.0 Hz:  p = 0.16  ERB width = 24.78 Hz, ERB-Number is 0.04\n" + line440,
     banner + hz(1) + "Not a number: \"abc\"\n" + hz(1) + "Not a number: \"-abc\"\n" + hz(1)
         + "Not a number: \"INF\"\n" + hz(2) + "Not a number: \"e\"\n" + hz(2),
     2},
    {"notNumbersAndInfinities",
     {},
     "+NAN -NAN +INF 1e39 0",
     "",
     banner + hz(1) + "Not a number: \"+NAN\"\n" + hz(1) + "Not a number: \"-NAN\"\n" + hz(1)
         + "Out of range: \"+INF\"\n" + hz(1) + "Out of range: \"1e39\"\n" + hz(1),
     2},
    {"erbNumberBeyondRange",
     {"-n"},
     "800 0",
     "",
     banner + num(1) + "Out of range: \"800\"\n" + num(1),
     2},
    {"erbWidthBeyondRange",
     {"-e"},
     "1e-8 1e38 100 0",
     width100,
     banner + wid(1) + "Out of range: \"1e-8\"\n" + wid(1) + "Out of range: \"1e38\"\n" + wid(2),
     2},
    {"longWordIsCut",
     {},
     std::string(50, 'x') + " 0",
     "",
     banner + hz(1) + "Not a number: \"" + std::string(40, 'x') + "...\"\n" + hz(1),
     2},
    {"nulByte",
     {},
     std::string("\0 0", 3),
     "",
     banner + hz(1) + "Not a number: \"\\x00\"\n" + hz(1),
     2},
    {"badWordAtEnd", {}, "1000 x", line1000, banner + hz(2) + "Not a number: \"x\"\n" + hz(1), 2},

    // Where the streams lead.
    {"outputToFullDisk",
     {},
     "1000 0",
     "",
     banner + hz(2) + "Cannot write results: No space left on device\n",
     3,
     {Stream::file, Stream::devFull, Stream::file}},
    {"outputToFullDiskMidRun",
     {},
     times(8, "1000 ") + "0",
     "",
     banner + hz(7) + "Cannot write results: No space left on device\n",
     3,
     {Stream::file, Stream::devFull, Stream::file}},
    {"manualPipelineExample",
     {"-e"},
     "100\n1000\n",
     width100 + "Frequency 9045.8 Hz:  p = 36.18  ERBwidth = 1000.00 Hz, ERB-Number is 34.34\n",
     "",
     0,
     {Stream::file, Stream::file, Stream::devNull}},
    {"inputIsDirectory",
     {},
     "",
     "",
     banner + hz(1) + "Cannot read input: Is a directory\n",
     3,
     {Stream::directory, Stream::file, Stream::file}},
    {"inputClosed",
     {},
     "",
     "",
     banner + hz(1) + "Cannot read input: Bad file descriptor\n",
     3,
     {Stream::closed, Stream::file, Stream::file}},

    // Switches.
    {"illegalSwitch", {"-x"}, "1000 0", "", illegal, 1},
    {"usageThenIllegal", {"-I", "-x"}, "1000 0", "", usage + illegal, 1},
    {"questionMarkIsIllegal", {"-?"}, "1000 0", "", illegal, 1},
    {"lettersAreCaseSensitive", {"-N"}, "1000 0", "", illegal, 1},
    {"switchInsideWordIsIllegal", {"-e-n"}, "1000 0", "", illegal, 1},
    {"commaChangesNothing", {"-,"}, "1000 0", line1000, banner + hz(2), 0},
    {"usage", {"-I"}, "1000 0", line1000, usage + banner + hz(2), 0},
    {"usageTwice", {"-I", "-I"}, "0", "", usage + usage + banner + hz(1), 0},
    {"clustered",
     {"-en"},
     "1 0",
     "Frequency 26.1 Hz:  p = 3.79  ERB width = 27.48 Hz, ERB-Number is 1.00\n",
     banner + num(2),
     0},
    {"numberBeforeWidth", {"-n", "-e"}, "0", "", banner + num(1), 0},
    {"widthBeforeNumber", {"-e", "-n"}, "0", "", banner + num(1), 0},
    {"numberAndWidthClustered", {"-ne"}, "0", "", banner + num(1), 0},
    {"scanStopsAtWord", {"-e", "5", "-n"}, "100 0", width100, banner + wid(2), 0},
    {"doubleDashEnds", {"--", "-n"}, "1000 0", line1000, banner + hz(2), 0},
    {"longOptionEnds", {"--help"}, "1000 0", line1000, banner + hz(2), 0},
    {"numberWordIgnored", {"1000"}, "0", "", banner + hz(1), 0},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Case; without it a
// failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Program : public testing::TestWithParam<Case> {};

TEST_P(Program, runsAsExpected)
{
    const Case& c = GetParam();
    // No settings are passed, so the shim is not asked for here.
    Outcome r = run(c.words, c.input, c.streams);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Checked even when the texts differ, as EXPECT does not stop the test. 127 can mean that
    // execv failed in spawn, and 128 plus N that signal N ended the run.
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Table, Program, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

// Cases of megabytes, made only when they run.
struct LargeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    Case (*make)();
};

const LargeCase largeCases[] = {
    {"megabyteWord",
     [] {
         // The name is left empty because the test takes its name from the LargeCase.
         return Case{"",
                     {},
                     std::string(1'000'000, 'x') + " 1000 0",
                     line1000,
                     banner + hz(1) + "Not a number: \"" + std::string(40, 'x') + "...\"\n" + hz(2),
                     2};
     }},
    {"megabyteNumber",
     [] {
         // The digits stand for 10^1000000, and the exponent brings them back to 10^3, so the
         // result must be exactly the line for 1000.
         return Case{
             "", {}, "1" + std::string(1'000'000, '0') + "e-999997 0", line1000, banner + hz(2), 0};
     }},
    {"lineOf100000Numbers",
     [] {
         // The final 0 needs a prompt of its own, hence 100001 prompts for 100000 results.
         return Case{"",
                     {},
                     times(100'000, "1000 ") + "0\n",
                     times(100'000, line1000),
                     banner + hz(100'001),
                     0};
     }},
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class Large : public testing::TestWithParam<LargeCase> {};

TEST_P(Large, runsAsExpected)
{
    const Case c = GetParam().make();
    Outcome r = run(c.words, c.input, c.streams);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Table, Large, testing::ValuesIn(largeCases),
                         [](const testing::TestParamInfo<LargeCase>& param) {
                             return param.param.name;
                         });

// The writes the program made to standard error, as the shim logged them.
int writesToStandardError(Streams streams)
{
    // mkstemp writes the real name over the X's, so this must be a writable array; afterwards it
    // holds the path given to the shim.
    char log[] = "/tmp/bandcalc-test-XXXXXX";
    const int fd = ::mkstemp(log);
    // The settings are added in the child after the fork, so the shim is loaded into the program
    // and not into the test. The outcome is dropped, as only the log matters.
    run({}, "1000 100 0", streams, {"LD_PRELOAD=" BANDCALC_SHIM, std::string("SHIM_LOG=") + log});
    const std::string logged = contentsOf(fd);
    ::close(fd);
    ::unlink(log);
    int writes = 0;
    for (char c : logged) {
        // The shim logs one line per write call, so newlines count calls, however many bytes each
        // carried.
        writes += c == '\n' ? 1 : 0;
    }
    return writes;
}

// Tests that no prompt is written when standard error is the null device (only the banner is),
// and that each one is when it is a file.
TEST(NullDevice, promptsAreNotWritten)
{
    EXPECT_EQ(writesToStandardError({Stream::file, Stream::file, Stream::devNull}), 1);
    // One write for the banner and one for each prompt, answered by 1000, 100 and 0.
    EXPECT_EQ(writesToStandardError({Stream::file, Stream::file, Stream::file}), 4);
}

// Tests that on a terminal each result line is on the screen before the next prompt, and that the
// end of input there leaves the cursor on a new line.
TEST(Terminal, resultLineComesBeforeNextPrompt)
{
    int master = -1;
    // Gives the child a new terminal as all three standard streams, which spawn does not do.
    pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    // The child must leave through execv or _exit; returning would run the rest of the tests a
    // second time in the copied process.
    if (child == 0) {
        char name[] = "bandcalc";
        char* argv[] = {name, nullptr};
        ::execv(BANDCALC_PROGRAM, argv);
        ::_exit(127);
    }
    // The terminal ends lines with a carriage return and echoes what is typed.
    const std::string prompt = "Frequency, Hz (0 to finish) ";
    // Comparing the whole text works because the program waits after its prompt, so nothing can
    // follow it yet. Typing starts only after this, or the echo could land amid the banner.
    ASSERT_EQ(readUntil(master, prompt), "bandcalc [-n] [-e]\r\n\r\n" + prompt);

    ASSERT_EQ(::write(master, "1000\n", 5), 5);
    const std::string answered = readUntil(master, prompt);
    // Swaps the line's final newline for the pair that the terminal sends.
    const std::string result = line1000.substr(0, line1000.size() - 1) + "\r\n";
    // The echo comes first. If the result were held back in a buffer, the prompt would arrive
    // before it and this would fail.
    EXPECT_EQ(answered, "1000\r\n" + result + prompt);

    // The terminal turns this byte into an end of input only because the line is still empty;
    // after typed characters it would just hand those over.
    ASSERT_EQ(::write(master, "\x04", 1), 1); // end of input at the prompt
    EXPECT_EQ(readUntil(master, "\r\n"), "\r\n");
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status below means something only if this holds. The master is closed after the
    // wait, since closing it earlier would hang up the terminal and could end the child by a
    // signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(master);
}

} // namespace
