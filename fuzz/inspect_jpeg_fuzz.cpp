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

ScanStatus inspect(const uint8_t* data, size_t size, bool wantFormat,
                   JpegInfo* result, int64_t failsFrom = -1) {
  FuzzReader reader(data, size, failsFrom);
  JpegInfo& info = *result;
  memset(&info, 0xA5, sizeof info);  // every field must be set by the call
  ScanStatus status = inspectJpeg(reader, &info, wantFormat);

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
  if (status != success) return status;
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
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JpegInfo whole, plain, failing;
  ScanStatus status = inspect(data, size, true, &whole);
  inspect(data, size, false, &plain);
  // A disk that fails part way gives the same report, or a read failure.
  int64_t failsFrom = size > 0 ? data[size - 1] % size : 0;
  ScanStatus failed = inspect(data, size, true, &failing, failsFrom);
  require(failed == readFailure || failed == status,
          "a failing read reported as another status");
  if (failed == success)
    require(memcmp(&whole, &failing, sizeof whole) == 0,
            "a failing read changed the report");
  return 0;
}
