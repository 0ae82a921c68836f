// What the fuzz targets share: a stream over the input of the same kind as
// the program reads, and checks that stop the run when a contract breaks.
#ifndef PIXDIM_FUZZ_FUZZ_SUPPORT_H_
#define PIXDIM_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A read-only stdio stream at offset 0 over `size` bytes: a descriptor of
// a file in memory handed to fdopen, as the program opens its files.  A
// seek past the end succeeds and the next read then meets the end, and
// end-of-file, push-back and the error indicator are those of a file.
// (fmemopen streams refuse such a seek and leave the end-of-file indicator
// unset at the end, so the scanner would take other paths there.)  Close
// it with fclose.
FILE* fuzzStream(const uint8_t* data, size_t size);
FILE* fuzzStream(const std::string& bytes);

// Ends the run with `what` on standard error when `condition` is false;
// libFuzzer keeps the input that did it.
void require(bool condition, const char* what);

// The input up to its first zero byte as a zero-terminated text, and what
// follows that byte (empty when there is none).
std::string textUpToZero(const uint8_t* data, size_t size);
std::string restAfterZero(const uint8_t* data, size_t size);

#endif  // PIXDIM_FUZZ_FUZZ_SUPPORT_H_
