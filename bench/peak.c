/* Runs a command and writes its peak resident memory in KB to a file, from the kernel's accounting
 * of the child (wait4). A small C program on purpose: the kernel counts into the child's peak the
 * memory of the process it was forked from, until its exec, and this one is smaller than any
 * command it measures.
 *   bench-peak FILE COMMAND [ARG ...] */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: bench-peak FILE COMMAND [ARG ...]\n", stderr);
        return 2;
    }
    pid_t child = fork();
    if (child < 0) {
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (out == NULL) {
        return 2;
    }
    fprintf(out, "%ld\n", usage.ru_maxrss);
    fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
