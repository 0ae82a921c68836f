// Preloaded into the program (LD_PRELOAD), this makes allocations on a
// thread other than the process's first fail as in a shortage of memory,
// and lets the first thread's through: so a test sees what a worker thread
// does when memory runs out there.  Linux and glibc only.  With
// PIXDIM_REFUSALS=N it refuses the first N alone (what the program does
// next, such as write a message, then succeeds); with PIXDIM_REFUSED_LOG
// set, it writes there how many it refused.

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

// How many to refuse, read once; getenv allocates nothing.
long refusalLimit() {
  static const long limit = [] {
    const char* text = getenv("PIXDIM_REFUSALS");
    return text != nullptr && *text != '\0' ? strtol(text, nullptr, 10) : -1L;
  }();
  return limit;
}

bool refuses() {
  if (syscall(SYS_gettid) == getpid()) return false;
  long limit = refusalLimit();
  if (limit >= 0 && refused.fetch_add(1) >= limit) return false;
  if (limit < 0) ++refused;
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
  long count = refused.load();
  if (refusalLimit() >= 0 && count > refusalLimit()) count = refusalLimit();
  int length = snprintf(text, sizeof text, "%ld\n", count);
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
