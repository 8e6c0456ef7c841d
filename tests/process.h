// Test helpers: a program run as a process on file descriptors of the test's choosing.
#ifndef BANDCALC_TESTS_PROCESS_H
#define BANDCALC_TESTS_PROCESS_H

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

// Starts program with words as its argument words (word 0 is name), in, out and err as its
// standard streams (-1: closed) and no other descriptor, and settings ("NAME=VALUE") added to its
// environment.
inline pid_t spawn(const char* program, const std::string& name,
                   const std::vector<std::string>& words, int in, int out, int err,
                   const std::vector<std::string>& settings = {})
{
    std::vector<std::string> args = words;
    args.insert(args.begin(), name);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        const int fds[] = {in, out, err};
        int moved[3];
        for (int target = 0; target < 3; ++target) {
            moved[target] = fds[target] < 0 ? -1 : ::fcntl(fds[target], F_DUPFD, 10);
        }
        for (int target = 0; target < 3; ++target) {
            ::close(target);
            if (moved[target] >= 0) {
                ::dup2(moved[target], target);
            }
        }
        // Nothing else of the test's: an end of a pipe left open would keep it from ending.
        for (int fd = 3; fd < 1024; ++fd) {
            ::close(fd);
        }
        ::signal(SIGPIPE, SIG_DFL); // as a shell starts it, whatever the test ignores
        for (const std::string& setting : settings) {
            ::putenv(const_cast<char*>(setting.c_str()));
        }
        ::execv(program, argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for child to end: its exit status, or 128 plus the signal that ended it.
inline int waitFor(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The streams a program run gets.
enum class Stream {
    file,      // an in-memory file (input: holding the run's input)
    devFull,   // /dev/full
    devNull,   // /dev/null
    directory, // a directory, which cannot be read
    closed,    // no file open at all
};

struct Streams {
    Stream in = Stream::file;
    Stream out = Stream::file;
    Stream err = Stream::file;
};

// What a run wrote to its in-memory files, and its status.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

// A file of the kind asked for; an in-memory one holds text.
inline int openFor(Stream kind, const std::string& text)
{
    switch (kind) {
    case Stream::file:
        return fileWith(text);
    case Stream::devFull:
        return ::open("/dev/full", O_RDWR);
    case Stream::devNull:
        return ::open("/dev/null", O_RDWR);
    case Stream::directory:
        return ::open("/", O_RDONLY | O_DIRECTORY);
    case Stream::closed:
        return -1;
    }
    return -1;
}

// Runs program as name with words as its argument words, input on standard input, the streams
// asked for and settings added to its environment, to its end.
inline Outcome runProgram(const char* program, const std::string& name,
                          const std::vector<std::string>& words, const std::string& input,
                          Streams streams = {}, const std::vector<std::string>& settings = {})
{
    const int in = openFor(streams.in, input);
    const int out = openFor(streams.out, "");
    const int err = openFor(streams.err, "");
    Outcome r;
    r.status = waitFor(spawn(program, name, words, in, out, err, settings));
    if (streams.out == Stream::file) {
        r.out = contentsOf(out);
    }
    if (streams.err == Stream::file) {
        r.err = contentsOf(err);
    }
    for (int fd : {in, out, err}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return r;
}

// Waits up to seconds for child to end: its status as waitFor gives it, or -1 when it had not
// ended by then (it is then killed, so that a test that finds a hang does not hang itself).
inline int waitWithin(pid_t child, int seconds)
{
    for (int waited = 0; waited < seconds * 200; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(5'000);
    }
    ::kill(child, SIGKILL);
    waitFor(child);
    return -1;
}

// Waits, up to ten seconds, until child sleeps in a system call (a blocked read or write, where
// nothing else of the run can make it sleep); false if it did not.
inline bool waitUntilSleeping(pid_t child)
{
    const std::string path = "/proc/" + std::to_string(child) + "/stat";
    for (int waited = 0; waited < 2000; ++waited) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        char stat[512] = {};
        const ssize_t n = fd < 0 ? -1 : ::read(fd, stat, sizeof stat - 1);
        if (fd >= 0) {
            ::close(fd);
        }
        const std::string text(stat, n > 0 ? static_cast<std::size_t>(n) : 0);
        const std::size_t comm = text.rfind(") ");
        if (comm != std::string::npos && comm + 2 < text.size() && text[comm + 2] == 'S') {
            return true;
        }
        ::usleep(5'000);
    }
    return false;
}

// A run ended by a signal while it waited for input: its exit status, how much of its output
// file it had written when the signal came, and what the file holds at the end.
struct SignalledRun {
    int status = -1;
    off_t writtenBefore = -1;
    std::string out;
};

// Runs program (words its argument words) with values waiting in a pipe that stays open and its
// output to a file, waits until it has read them all and sleeps waiting for more, then sends it
// sig.
inline SignalledRun signalWhileWaiting(const char* program, const std::string& name,
                                       const std::vector<std::string>& words,
                                       const std::string& values, int sig)
{
    SignalledRun run;
    int input[2] = {-1, -1};
    if (::pipe(input) != 0
        || ::write(input[1], values.data(), values.size()) != static_cast<ssize_t>(values.size())) {
        return run;
    }
    const int out = fileWith("");
    const int err = ::open("/dev/null", O_WRONLY);
    const pid_t child = spawn(program, name, words, input[0], out, err);
    if (waitUntilSleeping(child)) {
        run.writtenBefore = ::lseek(out, 0, SEEK_END);
    }
    ::kill(child, sig);
    run.status = waitWithin(child, 10);
    run.out = contentsOf(out);
    for (int fd : {input[0], input[1], out, err}) {
        ::close(fd);
    }
    return run;
}

// All that can be read from fd until its end (or an error, as a terminal gives when closed).
inline std::string readToEnd(int fd)
{
    std::string text;
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

// Reads from fd until text appears, or until nothing has come for ten seconds.
inline std::string readUntil(int fd, const std::string& text)
{
    std::string seen;
    while (seen.find(text) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0) {
            break;
        }
        char block[512];
        ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0) {
            break;
        }
        seen.append(block, static_cast<std::size_t>(n));
    }
    return seen;
}

#endif
