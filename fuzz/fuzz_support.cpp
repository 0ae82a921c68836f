#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// One file in memory for the whole run, refilled for every stream.
int memoryFile() {
  static int descriptor = memfd_create("pixdim-fuzz", MFD_CLOEXEC);
  require(descriptor >= 0, "memfd_create failed");
  return descriptor;
}

}  // namespace

void require(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "contract broken: %s\n", what);
  abort();
}

FILE* fuzzStream(const uint8_t* data, size_t size) {
  int file = memoryFile();
  require(ftruncate(file, 0) == 0, "ftruncate failed");
  size_t written = 0;
  while (written < size) {
    ssize_t count = pwrite(file, data + written, size - written,
                           static_cast<off_t>(written));
    require(count > 0, "pwrite failed");
    written += static_cast<size_t>(count);
  }
  // The copy shares the file offset; only one stream is open at a time.
  int descriptor = dup(file);
  require(descriptor >= 0, "dup failed");
  require(lseek(descriptor, 0, SEEK_SET) == 0, "lseek failed");
  FILE* stream = fdopen(descriptor, "rb");
  require(stream != nullptr, "fdopen failed");
  return stream;
}

FILE* fuzzStream(const std::string& bytes) {
  return fuzzStream(reinterpret_cast<const uint8_t*>(bytes.data()),
                    bytes.size());
}

std::string textUpToZero(const uint8_t* data, size_t size) {
  const void* zero = memchr(data, 0, size);
  size_t length = zero ? static_cast<size_t>(
                             static_cast<const uint8_t*>(zero) - data)
                       : size;
  return std::string(reinterpret_cast<const char*>(data), length);
}

std::string restAfterZero(const uint8_t* data, size_t size) {
  const void* zero = memchr(data, 0, size);
  if (zero == nullptr) return std::string();
  size_t start =
      static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) + 1;
  return std::string(reinterpret_cast<const char*>(data) + start, size - start);
}
