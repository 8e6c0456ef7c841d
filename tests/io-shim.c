/* A fixture for the program tests, preloaded into the program (LD_PRELOAD): it makes the
 * standard streams fail in ways that are hard to arrange otherwise, as the environment asks.
 *   SHIM_READ_ERROR_AT=N   the Nth read of standard input fails with EIO
 *   SHIM_READ_MOST=N       each read of standard input gets at most N bytes
 *   SHIM_WRITE_ZERO=1      every write to standard output returns 0
 *   SHIM_WRITE_ROOM=N      standard output takes N bytes in all, as a full disk does: the write
 *                          that reaches N is short, every later one fails with ENOSPC
 *   SHIM_LOG=PATH          each write to standard error is logged to PATH as "2 SIZE\n"
 *   SHIM_WAIT_DELAY_MS=N   each read and poll of standard input starts N ms late, as if the
 *                          process were slow to get there: a signal lands before the wait */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*io_fn)(int, void*, size_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);

static long setting(const char* name)
{
    const char* text = getenv(name);
    return text == NULL ? 0 : strtol(text, NULL, 10);
}

/* Sleeps the whole delay asked for, a signal or not. */
static void delay_wait(void)
{
    long ms = setting("SHIM_WAIT_DELAY_MS");
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (ms > 0 && nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

typedef int (*poll_fn)(struct pollfd*, nfds_t, int);

int poll(struct pollfd* fds, nfds_t n, int timeout)
{
    static poll_fn real_poll;
    if (real_poll == NULL) {
        real_poll = (poll_fn)dlsym(RTLD_NEXT, "poll");
    }
    if (n > 0 && fds[0].fd == 0) {
        int saved = errno;
        delay_wait();
        errno = saved;
    }
    return real_poll(fds, n, timeout);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    static io_fn real_read;
    static long reads;
    if (real_read == NULL) {
        real_read = (io_fn)dlsym(RTLD_NEXT, "read");
    }
    if (fd == 0) {
        delay_wait();
        long fail_at = setting("SHIM_READ_ERROR_AT");
        if (++reads == fail_at) {
            errno = EIO;
            return -1;
        }
        long most = setting("SHIM_READ_MOST");
        if (most > 0 && size > (size_t)most) {
            size = (size_t)most;
        }
    }
    return real_read(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    static write_fn real_write;
    if (real_write == NULL) {
        real_write = (write_fn)dlsym(RTLD_NEXT, "write");
    }
    if (fd == 1 && setting("SHIM_WRITE_ZERO") != 0) {
        return 0;
    }
    const long room = setting("SHIM_WRITE_ROOM");
    static long used;
    if (fd == 1 && room > 0) {
        if (used >= room) {
            errno = ENOSPC;
            return -1;
        }
        if ((long)size > room - used) {
            size = (size_t)(room - used);
        }
        ssize_t done = real_write(fd, buffer, size);
        used += done > 0 ? done : 0;
        return done;
    }
    const char* log = getenv("SHIM_LOG");
    if (fd == 2 && log != NULL) {
        int to = open(log, O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (to >= 0) {
            char line[32];
            int n = snprintf(line, sizeof line, "2 %zu\n", size);
            real_write(to, line, (size_t)n);
            close(to);
        }
    }
    return real_write(fd, buffer, size);
}
