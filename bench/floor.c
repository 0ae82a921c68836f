/* The least a header reader can do per file: one stat, one open, one read
 * of 4 KiB and one close, with the names from the command line.  The
 * benchmark times it beside pixdim and the other tools as the floor. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[4096];
  unsigned long total = 0;
  int failed = 0;
  for (int index = 1; index < argc; ++index) {
    struct stat status;
    if (stat(argv[index], &status) != 0) {
      failed = 1;
      continue;
    }
    int descriptor = open(argv[index], O_RDONLY);
    if (descriptor < 0) {
      failed = 1;
      continue;
    }
    ssize_t count = read(descriptor, block, sizeof block);
    if (count > 0) total += (unsigned long)count + (unsigned char)block[0];
    close(descriptor);
  }
  /* One line, so that the work cannot be left out. */
  printf("%lu\n", total);
  return failed ? 2 : 0;
}
