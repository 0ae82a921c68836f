// inspectJpeg over any bytes, with the format name wanted (the printing
// pass) and not (the measuring pass).  Besides the sanitizers' checks: the
// status is one the scanner may produce, formatName stays zero-terminated
// in its buffer, and a success holds values a frame header can hold.

#include <cmath>
#include <cstring>

#include "fuzz_support.h"
#include "jpeg/jpeg.h"

namespace {

bool isFrameType(int32_t type) {
  return type >= 0 && type <= 15 && type != 4 && type != 8 && type != 12;
}

void inspect(const uint8_t* data, size_t size, bool wantFormat) {
  FILE* stream = fuzzStream(data, size);
  JpegInfo info;
  memset(&info, 0xA5, sizeof info);  // every field must be set by the call
  ScanStatus status = inspectJpeg(stream, &info, wantFormat);
  fclose(stream);

  require(status == success || status == readFailure ||
              status == emptyFile || status == foreignFile,
          "inspectJpeg: a status it never produces");
  require(memchr(info.formatName, 0, sizeof info.formatName) != nullptr,
          "formatName: not zero-terminated within its buffer");
  if (!wantFormat) {
    require(info.formatName[0] == '\0' && info.versionMajor == 0 &&
                info.versionMinor == 0,
            "format fields set although not wanted");
  }
  require(size != 0 || status == emptyFile, "an empty stream is not empty");
  if (status != success) return;
  require(info.width >= 0 && info.width <= 65535, "width out of 0-65535");
  require(info.height >= 0 && info.height <= 65535, "height out of 0-65535");
  require(info.bitsPerPixel >= 0 && info.bitsPerPixel <= 255 * 255,
          "bitsPerPixel beyond precision x components");
  require(isFrameType(info.processType), "processType of no frame marker");
  require(info.versionMajor >= 0 && info.versionMajor <= 255 &&
              info.versionMinor >= 0 && info.versionMinor <= 255,
          "version beyond one byte");
  require(std::isfinite(info.xResolution) && std::isfinite(info.yResolution),
          "a density that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  inspect(data, size, true);
  inspect(data, size, false);
  return 0;
}
