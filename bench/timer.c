/* Runs one command and reports its wall-clock time and its peak memory:
 *
 *   timer OUTPUT COMMAND [ARGUMENT...]
 *
 * The command's standard output goes to the file OUTPUT, its standard
 * input and error to /dev/null.  One line is printed on standard output:
 * the elapsed microseconds, the peak resident set in KiB (from wait4, the
 * getrusage of the child) and the exit status. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: timer OUTPUT COMMAND [ARGUMENT...]\n");
    return 64;
  }
  int output = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int nothing = open("/dev/null", O_RDWR);
  if (output < 0 || nothing < 0) {
    perror("timer");
    return 66;
  }
  double start = seconds();
  pid_t child = fork();
  if (child < 0) {
    perror("timer: fork");
    return 71;
  }
  if (child == 0) {
    dup2(nothing, 0);
    dup2(output, 1);
    dup2(nothing, 2);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("timer: wait4");
    return 71;
  }
  double elapsed = seconds() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%.0f %ld %d\n", elapsed * 1e6, usage.ru_maxrss, code);
  return 0;
}
