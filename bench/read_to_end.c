/* The floor of a whole-file check: every file named read to its end, in
 * reads of 1 MiB, on THREADS threads that take the files in turn, and
 * nothing done with the bytes.  The benchmark times pixdim --check beside
 * it.
 *
 *   read_to_end THREADS FILE...
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

enum { readSize = 1024 * 1024 };

static char** names;
static int nameCount;
static atomic_int nextName;
static atomic_ulong total;

static void* readFiles(void* unused) {
  (void)unused;
  char* buffer = malloc(readSize);
  if (buffer == NULL) return NULL;
  unsigned long sum = 0;
  for (;;) {
    int index = atomic_fetch_add(&nextName, 1);
    if (index >= nameCount) break;
    int descriptor = open(names[index], O_RDONLY);
    if (descriptor < 0) continue;
    ssize_t count;
    while ((count = read(descriptor, buffer, readSize)) > 0)
      sum += (unsigned long)count + (unsigned char)buffer[count - 1];
    close(descriptor);
  }
  free(buffer);
  atomic_fetch_add(&total, sum);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: read_to_end THREADS FILE...\n");
    return 64;
  }
  int threads = atoi(argv[1]);
  if (threads < 1) threads = 1;
  if (threads > 256) threads = 256;
  names = argv + 2;
  nameCount = argc - 2;
  pthread_t workers[256];
  for (int index = 0; index < threads; ++index)
    pthread_create(&workers[index], NULL, readFiles, NULL);
  for (int index = 0; index < threads; ++index)
    pthread_join(workers[index], NULL);
  printf("%lu\n", (unsigned long)atomic_load(&total));
  return 0;
}
