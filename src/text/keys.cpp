// The key of one press from a terminal's bytes.

#include "text/keys.h"

int keyOfPress(int first, ByteWithin next, KeyOfCharacter keyOfCharacter) {
  int key = first;
  if (key == 0x1B) {
    if (next(escapeFollowMilliseconds) < 0) return key;
    key = 0;
  }
  if (key < 0) return key;
  unsigned char bytes[8] = {static_cast<unsigned char>(key)};
  size_t count = 1;
  for (int byte; (byte = next(keyBytesGapMilliseconds)) >= 0;)
    if (count < sizeof bytes) bytes[count++] = static_cast<unsigned char>(byte);
  return key >= 0x80 ? keyOfCharacter(bytes, count) : key;
}
