// What the fuzz targets share: a reader over the input, the program's own,
// and checks that stop the run when a contract breaks.
#ifndef PIXDIM_FUZZ_FUZZ_SUPPORT_H_
#define PIXDIM_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/reader.h"

// The program's own reader at offset 0 over a copy of the input, as the
// unit tests read memory.  With failsFrom >= 0, reads from that offset on
// fail as a failing disk's do (openFailingReader of the tests' support).  It converts to the ByteReader* that the
// functions under test take.
struct FuzzReader {
  FuzzReader(const uint8_t* data, size_t size, int64_t failsFrom = -1);
  explicit FuzzReader(const std::string& content, int64_t failsFrom = -1);
  FuzzReader(const FuzzReader&) = delete;
  FuzzReader& operator=(const FuzzReader&) = delete;
  operator ByteReader*() { return &reader; }

  std::string bytes;
  ByteReader reader;
};

// Ends the run with `what` on standard error when `condition` is false;
// libFuzzer keeps the input that did it.
void require(bool condition, const char* what);

// The input up to its first zero byte as a zero-terminated text, and what
// follows that byte (empty when there is none).
std::string textUpToZero(const uint8_t* data, size_t size);
std::string restAfterZero(const uint8_t* data, size_t size);

#endif  // PIXDIM_FUZZ_FUZZ_SUPPORT_H_
