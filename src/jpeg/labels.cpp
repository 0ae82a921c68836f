// What the report and the library both derive from a header's facts.

#include "jpeg/jpeg.h"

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
