/* The least a header reader can do per file: one stat, one open, one read
 * of 4 KiB and one close, with the names from the command line.  The
 * benchmark times it beside pixdim and the other tools as the floor.
 *
 * With --twice as the first argument it makes the calls of a report in two
 * passes instead: an open, a read of 4 KiB and a close per file, over all
 * the names, then all of that once more. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char block[4096];
static unsigned long total = 0;

/* Opens, reads and closes one file; 0 when it could not be opened. */
static int readFile(const char* path) {
  int descriptor = open(path, O_RDONLY);
  if (descriptor < 0) return 0;
  ssize_t count = read(descriptor, block, sizeof block);
  if (count > 0) total += (unsigned long)count + (unsigned char)block[0];
  close(descriptor);
  return 1;
}

int main(int argc, char** argv) {
  int failed = 0;
  if (argc > 1 && strcmp(argv[1], "--twice") == 0) {
    for (int pass = 0; pass < 2; ++pass)
      for (int index = 2; index < argc; ++index)
        if (!readFile(argv[index])) failed = 1;
  } else {
    for (int index = 1; index < argc; ++index) {
      struct stat status;
      if (stat(argv[index], &status) != 0 || !readFile(argv[index])) failed = 1;
    }
  }
  /* One line, so that the work cannot be left out. */
  printf("%lu\n", total);
  return failed ? 2 : 0;
}
