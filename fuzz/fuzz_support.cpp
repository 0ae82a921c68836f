/*
 * Carries the checks and input handling that the fuzz targets share: a broken contract ends in
 * abort(), readers work on their own copy of the input, and an input can be split at its first
 * zero byte into two texts.
 */
#include "fuzz_support.h"

#include "support/jpeg_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void require(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "contract broken: %s\n", what);
  abort();
}

FuzzReader::FuzzReader(const uint8_t* data, size_t size, int64_t failsFrom)
    : bytes(reinterpret_cast<const char*>(data), size) {
  // Opened over the member copy, which is declared before the reader and so already built.
  openFailingReader(&reader, bytes, failsFrom);
}

FuzzReader::FuzzReader(const std::string& content, int64_t failsFrom)
    : bytes(content) {
  openFailingReader(&reader, bytes, failsFrom);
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
  // For the 7 bytes "A=b\0cfg" the zero is at 3, so start is 4 and "cfg" remains. A zero in last
  // place gives an empty rest.
  size_t start =
      static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) + 1;
  return std::string(reinterpret_cast<const char*>(data) + start, size - start);
}
