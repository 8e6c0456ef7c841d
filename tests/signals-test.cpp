// Tests of both programs run as a process when a signal arrives while they wait: for input, for a
// standard error that nobody reads, for a standard output that is full. Every complete result is
// written, then the run ends by the signal; a second signal ends it at once; a signal ignored when
// the program started stays ignored.
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "files.h"
#include "process.h"
#include "texts.h"

namespace {

const std::string row1000 = "1000\t30.190046\t132.494\t15.589159\n";
const std::string row2000 = "2000\t33.28964\t240.31502\t21.111431\n";
const std::string header = "frequency_hz\tp\terb_width_hz\terb_number\n";
const std::string line2000 =
    "Frequency 2000.0 Hz:  p = 33.29  ERB width = 240.32 Hz, ERB-Number is 21.11\n";

// A program as these tests run it, and what it writes for the values 1000 and 2000.
struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> words;
    std::string before; // written before the first result
    std::string result1000;
    std::string result2000;
};

const Program programs[] = {
    {"bandcalc", BANDCALC_PROGRAM, {}, "", line1000, line2000},
    {"erbtable", ERBTABLE_PROGRAM, {"-l"}, header, row1000, row2000},
};

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe()
{
    int fds[2] = {-1, -1};
    EXPECT_EQ(::pipe(fds), 0);
    return {fds[0], fds[1]};
}

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Fills the pipe's buffer to its last byte, so that the next write to it waits, however short;
// the bytes written.
std::size_t fill(const Pipe& p)
{
    ::fcntl(p.write, F_SETFL, ::fcntl(p.write, F_GETFL) | O_NONBLOCK);
    const std::string block(4096, '#');
    std::size_t written = 0;
    for (ssize_t n; (n = ::write(p.write, block.data(), block.size())) > 0;) {
        written += static_cast<std::size_t>(n);
    }
    for (; ::write(p.write, "#", 1) == 1; ++written) { // the room left in the last page
    }
    ::fcntl(p.write, F_SETFL, ::fcntl(p.write, F_GETFL) & ~O_NONBLOCK);
    return written;
}

// Whether text is n copies of line for some n, none cut.
bool wholeCopies(const std::string& text, const std::string& line)
{
    return text.size() % line.size() == 0
           && text == times(static_cast<int>(text.size() / line.size()), line);
}

// Tests that SIGHUP or SIGINT ignored when the program starts (nohup, a background job) is still
// ignored: the run reads all of its input and ends as usual.
TEST(IgnoredSignal, staysIgnored)
{
    ::signal(SIGPIPE, SIG_IGN); // a program that ended early must fail the test, not end it
    for (const Program& program : programs) {
        for (int sig : {SIGHUP, SIGINT}) {
            Pipe in = makePipe();
            Pipe out = makePipe();
            Pipe err = makePipe();
            std::vector<std::string> words = {"-c", "trap '' HUP INT; exec \"$0\" \"$@\"",
                                              program.path};
            words.insert(words.end(), program.words.begin(), program.words.end());
            const pid_t child = spawn("/bin/sh", "sh", words, in.read, out.write, err.write);
            closeAll({in.read, out.write, err.write});
            // The first prompt, or erbtable's header, shows that it runs with its handlers set.
            if (program.before.empty()) {
                readUntil(err.read, hz(1));
            } else {
                EXPECT_EQ(readUntil(out.read, program.before), program.before);
            }
            ::kill(child, sig);
            ASSERT_EQ(::write(in.write, "1000\n2000\n", 10), 10);
            ::close(in.write);
            const std::string results = readToEnd(out.read);
            EXPECT_EQ(waitWithin(child, 10), 0) << program.name << " " << sig;
            EXPECT_EQ(results, program.result1000 + program.result2000)
                << program.name << " " << sig;
            closeAll({out.read, err.read});
        }
    }
}

// Tests that a signal ends a run whose standard error nobody reads: the prompt or message being
// written is given up, the results held are written, and the run ends by the signal.
TEST(BlockedStandardError, signalEndsTheRunWithItsResults)
{
    for (const Program& program : programs) {
        for (const bool fullFirst : {false, true}) {
            const bool calculator = program.before.empty();
            const int in =
                fileWith(calculator ? times(200'000, "1000\n") : times(100'000, "1000 x\n"));
            const int out = fileWith("");
            Pipe err = makePipe(); // kept open, never read
            if (fullFirst) {       // not a byte of room for the first prompt or message
                fill(err);
            }
            const pid_t child = spawn(program.path, program.name, {}, in, out, err.write);
            ASSERT_TRUE(waitUntilSleeping(child)) << program.name;
            ::kill(child, SIGTERM);
            EXPECT_EQ(waitWithin(child, 10), 128 + SIGTERM) << program.name;
            std::string results = contentsOf(out);
            if (!calculator) {
                ASSERT_EQ(results.substr(0, header.size()), header);
                results.erase(0, header.size());
            }
            // full from the start: bandcalc's banner waits, erbtable's rows before its first
            // message come out
            EXPECT_EQ(results.empty(), fullFirst && calculator) << program.name;
            EXPECT_TRUE(wholeCopies(results, program.result1000)) << program.name;
            closeAll({in, out, err.read, err.write});
        }
    }
}

// Tests a signal while the last results wait for room in standard output: they are written when
// the pipe is read (the write goes on after the signal), and then the run ends by the signal.
TEST(BlockedStandardOutput, lastResultsAreWrittenThenTheSignalEnds)
{
    for (const Program& program : programs) {
        const int in = fileWith("1000 2000\n");
        const int err = ::open("/dev/null", O_WRONLY);
        Pipe out = makePipe();
        const std::size_t filler = fill(out);
        const pid_t child = spawn(program.path, program.name, {}, in, out.write, err);
        ::close(out.write);
        ASSERT_TRUE(waitUntilSleeping(child)) << program.name;
        ::kill(child, SIGINT);
        ::usleep(100'000); // the signal handled while the write waits, not after the pipe is read
        const std::string all = readToEnd(out.read);
        EXPECT_EQ(waitWithin(child, 10), 128 + SIGINT) << program.name;
        EXPECT_EQ(all.substr(filler), program.before + program.result1000 + program.result2000)
            << program.name;
        closeAll({in, err, out.read});
    }
}

// Tests that a second signal ends a run at once, though its results still wait to be written.
TEST(SecondSignal, endsTheRunAtOnce)
{
    for (const Program& program : programs) {
        const int in = fileWith("1000 2000\n");
        const int err = ::open("/dev/null", O_WRONLY);
        Pipe out = makePipe();
        fill(out);
        const pid_t child = spawn(program.path, program.name, {}, in, out.write, err);
        ASSERT_TRUE(waitUntilSleeping(child)) << program.name;
        ::kill(child, SIGTERM);
        ::usleep(200'000);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << program.name << ": its results lost";
        ::kill(child, SIGINT);
        EXPECT_EQ(waitWithin(child, 10), 128 + SIGINT) << program.name;
        closeAll({in, err, out.read, out.write});
    }
}

// Tests a signal that lands just before the program waits for input (the wait starts late, as
// in a slow process): it still ends the wait, and the run, with the result of what was read.
TEST(SignalBeforeWait, endsTheWait)
{
    for (const Program& program : programs) {
        Pipe in = makePipe();
        const int out = fileWith("");
        const int err = ::open("/dev/null", O_WRONLY);
        ASSERT_EQ(::write(in.write, "1000\n", 5), 5);
        const pid_t child = spawn(program.path, program.name, program.words, in.read, out, err,
                                  {"LD_PRELOAD=" BANDCALC_SHIM, "SHIM_WAIT_DELAY_MS=300"});
        ::usleep(450'000);
        ::kill(child, SIGINT);
        EXPECT_EQ(waitWithin(child, 10), 128 + SIGINT) << program.name;
        EXPECT_EQ(contentsOf(out), program.before + program.result1000) << program.name;
        closeAll({in.read, in.write, out, err});
    }
}

// Tests that a signal during long work ends it soon, with whole rows: erbtable -g over 100,000
// channels (about a minute of designs) hears SIGTERM between two channels, -b -W between two rows
// of weights over 2^23 + 1 bins (made whole first, they took 10 s and 4 GB before the first row),
// and -r between two filters.
TEST(LongWork, aSignalEndsItBetweenRows)
{
    std::string filters;
    for (int f = 0; f < 100; ++f) {
        for (int k = 0; k < 64; ++k) { // poles crowded together: a tenth of a second each
            const double angle = 0.1 + 0.4 * (k + 0.5) / 64.0;
            filters += "0.1,0,0,1," + std::to_string(-1.8 * std::cos(angle)) + ",0.81\n";
        }
        filters += "\n";
    }
    const struct {
        std::vector<std::string> words;
        std::string input;
    } runs[] = {
        {{"-H", "-g", "16000", "-s", "100,7000,100000"}, ""},
        {{"-H", "-b", "48000,16777216", "-s", "0,24000,40", "-W", "rectangular"}, ""},
        {{"-H", "-r", "16000"}, filters},
    };
    for (const auto& run : runs) {
        const int in = fileWith(run.input);
        const int out = fileWith("");
        const int err = ::open("/dev/null", O_WRONLY);
        const pid_t child = spawn(ERBTABLE_PROGRAM, "erbtable", run.words, in, out, err);
        ::usleep(300'000);
        ::kill(child, SIGTERM);
        EXPECT_EQ(waitWithin(child, 5), 128 + SIGTERM) << run.words[1];
        const std::string rows = contentsOf(out);
        EXPECT_FALSE(rows.empty()) << run.words[1];
        EXPECT_EQ(rows.back(), '\n') << run.words[1]; // whole rows only
        closeAll({in, out, err});
    }
}

} // namespace
