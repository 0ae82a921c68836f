// How output reaches a descriptor: held in a block until the block is
// full, and every write carried on until the descriptor took all of it.
// The rules over the answers of the system's write, which the platform
// passes in; the POSIX output place follows them.
#ifndef PIXDIM_IO_HELD_OUTPUT_H_
#define PIXDIM_IO_HELD_OUTPUT_H_

#include <cstddef>

#include "io/output.h"

// The answer of one write call.
enum class WriteAnswer {
  took,         // took `taken` bytes, at least one
  interrupted,  // a signal came first; nothing was taken
  notReady,     // the descriptor does not wait and cannot take bytes yet
  readerGone,   // the pipe's reader closed it
  failed,       // any other failure, a call that took nothing among them
};
struct WriteTry {
  WriteAnswer answer;
  size_t taken;
};

// One write of `count` bytes to `descriptor` (write(2)), and a wait until
// the descriptor can take bytes (poll(2)).
using WriteCall = WriteTry (*)(int descriptor, const char* bytes, size_t count);
using ReadyWait = void (*)(int descriptor);

// Writes all `count` bytes: a write that takes a part goes on with the
// rest, an interrupted one is tried again, and a descriptor that is not
// ready is waited for.  readerQuit or failed at the first such answer,
// with what came before it written.
WriteOutcome writeWhole(int descriptor, const char* bytes, size_t count,
                        WriteCall write, ReadyWait wait);

// Bytes held for a descriptor; a capacity of 0 holds none and writes each
// call at once.
struct HeldOutput {
  int descriptor;
  char* block;
  size_t capacity;
  size_t used;
};

// Hands bytes to the output: held while they fit in the block; where they
// do not, the held bytes are written first, and bytes that fill a block or
// more by themselves are written at once rather than held.  A failure of
// the held bytes' write is the answer, and the new bytes are not written.
WriteOutcome holdOrWrite(HeldOutput* output, const char* bytes, size_t count,
                         WriteCall write, ReadyWait wait);

// Writes what is held.  The held bytes are let go whatever the answer: a
// failed write is not tried again.
WriteOutcome releaseHeld(HeldOutput* output, WriteCall write, ReadyWait wait);

#endif  // PIXDIM_IO_HELD_OUTPUT_H_
