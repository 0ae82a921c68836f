// UTF-8 text out on POSIX: the bytes as they are, whatever the locale,
// through the same buffer as every other output.

#include "platform/boundary-posix.h"
#include "platform/platform.h"

WriteOutcome emitUtf8(OutputStream stream, const char* bytes, size_t count) {
  return writeNative(stream, bytes, count);
}
