// What the header walk, the structure check, the report and the library
// all take from the format: the frame codes, the process labels and the
// uncompressed size.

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
