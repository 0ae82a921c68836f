/* Drops the cached pages of every file named, so that the next read of
 * it goes to the disk: a cold cache without root.  Pages that are not
 * dirty go at once.
 *
 *   drop FILE...
 */
#define _POSIX_C_SOURCE 200112L
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    int descriptor = open(argv[index], O_RDONLY);
    if (descriptor < 0) continue;
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    close(descriptor);
  }
  return 0;
}
