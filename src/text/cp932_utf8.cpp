// Code page 932 to UTF-8 character by character, so that a text cut for
// room ends whole and one bad byte costs one "?".

#include "text/cp932_utf8.h"

#include <cstring>

#include "text/shift_jis.h"

size_t codePage932CharacterLength(const char* text, size_t left) {
  if (left == 0) return 0;
  bool pair = left >= 2 && isLeadByte(static_cast<unsigned char>(text[0])) &&
              isTrailByte(static_cast<unsigned char>(text[1]));
  return pair ? 2 : 1;
}

size_t writeUtf8OfCodePage932(const char* text, size_t length, char* out,
                              size_t capacity, CharacterToUtf8 convert,
                              void* context) {
  size_t room = capacity - 1;  // the terminator's byte kept
  size_t written = 0;
  for (size_t at = 0; at < length;) {
    size_t step = codePage932CharacterLength(text + at, length - at);
    char utf8[8];
    size_t count = 1;
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      utf8[0] = text[at];
    } else {
      count = convert(context, text + at, step, utf8, sizeof utf8);
      if (count == 0) {
        // The trail byte may begin a character of its own.
        utf8[0] = '?';
        count = 1;
        step = 1;
      }
    }
    if (room - written < count) break;
    memcpy(out + written, utf8, count);
    written += count;
    at += step;
  }
  out[written] = '\0';
  return written;
}
