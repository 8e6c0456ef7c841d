// Tests of bandcalc run as a process when its streams fail or a signal arrives: no result line is
// lost or invented, and the run ends as a command-line tool's should.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "process.h"
#include "texts.h"

namespace {

using namespace std::chrono_literals;

const std::string shim = "LD_PRELOAD=" BANDCALC_SHIM;

pid_t start(int in, int out, int err, const std::vector<std::string>& settings = {})
{
    return spawn(BANDCALC_PROGRAM, "bandcalc", {}, in, out, err, settings);
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    return {fds[0], fds[1]};
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Tests that a number cut short by a read error gets no result line: the first read ends inside
// 123456, the second fails; the results are those of the numbers before it, then the message.
TEST(ReadError, numberCutShortGetsNoLine)
{
    const int in = fileWith(times(102, "1000\n") + times(200, "123456\n"));
    const int out = fileWith("");
    const int err = fileWith("");
    EXPECT_EQ(waitFor(start(in, out, err, {shim, "SHIM_READ_ERROR_AT=2"})), 3);
    EXPECT_EQ(contentsOf(out), times(102, line1000));
    EXPECT_EQ(contentsOf(err), banner + hz(103) + "Cannot read input: Input/output error\n");
    for (int fd : {in, out, err}) {
        ::close(fd);
    }
}

// Tests that a non-blocking standard input without data yet is waited for, not taken as failed.
TEST(NonBlocking, inputIsWaitedFor)
{
    Pipe input = makePipe();
    setNonBlocking(input.read);
    ASSERT_EQ(::write(input.write, "1000\n10", 7), 7);
    const int out = fileWith("");
    const int err = fileWith("");
    const pid_t child = start(input.read, out, err);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::write(input.write, "0\n0\n", 4), 4);
    ::close(input.write);
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(contentsOf(out), line1000 + line100);
    EXPECT_EQ(contentsOf(err), banner + hz(3));
    for (int fd : {input.read, out, err}) {
        ::close(fd);
    }
}

// Tests that a non-blocking standard output that is full is waited for: every result arrives.
TEST(NonBlocking, outputIsWaitedFor)
{
    const int in = fileWith(times(100'000, "1000\n"));
    Pipe output = makePipe();
    setNonBlocking(output.write);
    const int err = ::open("/dev/null", O_WRONLY);
    const pid_t child = start(in, output.write, err);
    ::close(output.write);
    std::this_thread::sleep_for(300ms); // the pipe fills meanwhile
    const std::string results = readToEnd(output.read);
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(results.size(), 100'000 * line1000.size());
    EXPECT_EQ(results, times(100'000, line1000));
    for (int fd : {in, output.read, err}) {
        ::close(fd);
    }
}

// Tests that a standard error nobody can read (a pipe without reader, a full disk) loses no
// result: the messages are dropped, the results written, and the run ends normally.
TEST(DeadStandardError, resultsAreAllWritten)
{
    Pipe closed = makePipe();
    ::close(closed.read);
    const int full = ::open("/dev/full", O_WRONLY);
    for (int err : {closed.write, full}) {
        const int in = fileWith(times(100'000, "1000 ") + "x 0");
        const int out = fileWith("");
        EXPECT_EQ(waitFor(start(in, out, err)), 2);
        EXPECT_EQ(contentsOf(out), times(100'000, line1000));
        ::close(in);
        ::close(out);
        ::close(err);
    }
}

// Tests that results to a pipe whose reader has gone end the process by SIGPIPE, without a
// message, as with bandcalc | head -1.
TEST(DeadStandardOutput, endsQuietlyBySigpipe)
{
    Pipe output = makePipe();
    ::close(output.read);
    const int in = fileWith(times(1000, "1000\n"));
    const int err = fileWith("");
    EXPECT_EQ(waitFor(start(in, output.write, err)), 128 + SIGPIPE);
    EXPECT_EQ(contentsOf(err).find("Cannot"), std::string::npos);
    for (int fd : {in, output.write, err}) {
        ::close(fd);
    }
}

// Tests that write returning 0 (nothing written, no error) is a failed write, not a loop.
TEST(WriteError, nothingWrittenIsFailure)
{
    const int in = fileWith("1000 0");
    const int out = fileWith("");
    const int err = fileWith("");
    EXPECT_EQ(waitFor(start(in, out, err, {shim, "SHIM_WRITE_ZERO=1"})), 3);
    EXPECT_EQ(contentsOf(err), banner + hz(2) + "Cannot write results: Input/output error\n");
    for (int fd : {in, out, err}) {
        ::close(fd);
    }
}

// Tests that SIGTERM or SIGHUP during a batch writes every complete result held back, then ends
// the process by that signal: the whole blocks come out while the values are converted, the rest
// is held back until the signal, and the file then holds the results of all the values read.
TEST(Signal, batchEndsWithCompleteLines)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        const SignalledRun run =
            signalWhileWaiting(BANDCALC_PROGRAM, "bandcalc", {}, times(1000, "1000\n"), sig);
        EXPECT_EQ(run.writtenBefore, static_cast<off_t>(1000 * line1000.size() / 512 * 512));
        EXPECT_EQ(run.status, 128 + sig);
        EXPECT_EQ(run.out, times(1000, line1000));
    }
}

// Tests that Ctrl-C at the terminal, with the results going to a file, writes every result held
// back and ends the process by SIGINT.
TEST(Signal, interruptAtTerminalKeepsResults)
{
    const int out = fileWith("");
    int master = -1;
    pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out, STDOUT_FILENO);
        char name[] = "bandcalc";
        char* argv[] = {name, nullptr};
        ::execv(BANDCALC_PROGRAM, argv);
        ::_exit(127);
    }
    const std::string prompt = hz(1);
    readUntil(master, prompt);
    for (const std::string value : {"1000\n", "100\n", "440\n"}) {
        ASSERT_EQ(::write(master, value.data(), value.size()), static_cast<ssize_t>(value.size()));
        readUntil(master, prompt);
    }
    ASSERT_EQ(::write(master, "\x03", 1), 1);
    EXPECT_EQ(waitFor(child), 128 + SIGINT);
    EXPECT_EQ(contentsOf(out), line1000 + line100 + line440);
    ::close(master);
    ::close(out);
}

// Tests the end of input when standard error is a terminal and standard input a file: the last
// prompt is followed by a newline, so that the shell's prompt starts on a line of its own.
TEST(EndOfInput, newlineAfterPromptOnTerminal)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const int in = fileWith("1000\n");
    const int out = fileWith("");
    const pid_t child = start(in, out, terminal);
    ::close(terminal);
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(readUntil(master, "\r\n\r\n" + hz(2) + "\r\n"),
              "bandcalc [-n] [-e]\r\n\r\n" + hz(2) + "\r\n");
    for (int fd : {master, in, out}) {
        ::close(fd);
    }
}

// Tests that when standard error is no terminal nothing follows the last prompt, even when
// standard input is a terminal.
TEST(EndOfInput, nothingAfterPromptInFile)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const int out = fileWith("");
    const int err = fileWith("");
    const pid_t child = start(terminal, out, err);
    ASSERT_EQ(::write(master, "1000\n\x04", 6), 6);
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_EQ(contentsOf(out), line1000);
    EXPECT_EQ(contentsOf(err), banner + hz(2));
    for (int fd : {master, terminal, out, err}) {
        ::close(fd);
    }
}

} // namespace
