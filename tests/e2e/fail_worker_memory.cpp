// Preloaded into the program (LD_PRELOAD), this makes every allocation on
// a thread other than the process's first fail as in a shortage of
// memory, and lets the first thread's through: so a test sees what a
// worker thread does when memory runs out there.  Linux and glibc only.
// With PIXDIM_REFUSED_LOG set, it writes there how many it refused.

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long> refused{0};

bool refuses() {
  if (syscall(SYS_gettid) == getpid()) return false;
  ++refused;
  errno = ENOMEM;
  return true;
}

// The count, at the end of the process; written with the system's calls
// alone, which allocate nothing.
__attribute__((destructor)) void reportRefused() {
  const char* log = getenv("PIXDIM_REFUSED_LOG");
  if (log == nullptr) return;
  int descriptor = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) return;
  char text[32];
  int length = snprintf(text, sizeof text, "%ld\n", refused.load());
  if (length > 0 && write(descriptor, text, static_cast<size_t>(length)) < 0) {
  }
  close(descriptor);
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return refuses() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
  return refuses() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  return refuses() ? nullptr : __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  return refuses() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

}  // extern "C"
