// What the header walk, the structure check, the report and the library
// all take from the format: the frame codes, the process labels, the
// uncompressed size and the version's spelling.

#include <charconv>
#include <cstring>

#include "jpeg/jpeg.h"
#include "jpeg/markers.h"

bool isStartOfFrame(int code) {
  return code >= kFirstFrameCode && code <= kLastFrameCode &&
         code != kHuffmanTables && code != kExtension &&
         code != kArithmeticConditioning;
}

const char* processTypeLabel(int32_t processType) {
  // 4, 8 and 12 are DHT, JPG and DAC, never frames.
  static const char* const labels[16] = {
      " B",  " Sh",  " Ph",  " Lh",  "", " dSh", " dPh", " dLh",
      "",    " Sa",  " Pa",  " La",  "", " dSa", " dPa", " dLa"};
  return (processType >= 0 && processType < 16) ? labels[processType] : "";
}

double rawSize(const JpegInfo& info) {
  return info.bitsPerPixel / 8.0 * info.width * info.height;
}

void formatVersionText(char* out, size_t capacity, int32_t major,
                       int32_t minor) {
  if (capacity == 0) return;
  // An int32 takes at most 11 characters; the text at most 24.
  constexpr int integerRoom = 11;
  char text[2 * integerRoom + 2];
  char* at = std::to_chars(text, text + integerRoom, major).ptr;
  *at++ = '.';
  if (minor >= 0 && minor < 10) *at++ = '0';  // the width of %02d
  at = std::to_chars(at, at + integerRoom, minor).ptr;
  size_t length = static_cast<size_t>(at - text);
  size_t kept = length < capacity ? length : capacity - 1;
  memcpy(out, text, kept);
  out[kept] = '\0';
}
