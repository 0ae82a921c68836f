// Output held in a block and written whole.

#include "io/held_output.h"

#include <cstring>

WriteOutcome writeWhole(int descriptor, const char* bytes, size_t count,
                        WriteCall write, ReadyWait wait) {
  while (count > 0) {
    WriteTry tried = write(descriptor, bytes, count);
    switch (tried.answer) {
      case WriteAnswer::took:
        bytes += tried.taken;
        count -= tried.taken;
        break;
      case WriteAnswer::interrupted:
        break;
      case WriteAnswer::notReady:
        wait(descriptor);
        break;
      case WriteAnswer::readerGone:
        return WriteOutcome::readerQuit;
      default:
        return WriteOutcome::failed;
    }
  }
  return WriteOutcome::written;
}

WriteOutcome releaseHeld(HeldOutput* output, WriteCall write, ReadyWait wait) {
  size_t used = output->used;
  output->used = 0;
  return writeWhole(output->descriptor, output->block, used, write, wait);
}

WriteOutcome holdOrWrite(HeldOutput* output, const char* bytes, size_t count,
                         WriteCall write, ReadyWait wait) {
  if (output->used + count > output->capacity && output->used > 0) {
    WriteOutcome outcome = releaseHeld(output, write, wait);
    if (outcome != WriteOutcome::written) return outcome;
  }
  if (count >= output->capacity)
    return writeWhole(output->descriptor, bytes, count, write, wait);
  memcpy(output->block + output->used, bytes, count);
  output->used += count;
  return WriteOutcome::written;
}
