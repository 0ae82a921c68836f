#include "report/columns.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "platform/platform.h"
#include "text/text.h"

bool warningWanted(ScanStatus status) {
  if (status == emptyFile) return settings.warnEmpty;
  if (status == foreignFile) return settings.warnDifferent;
  return settings.warnError;
}

bool isDirectory(int32_t attributes) {
  return attributes != -1 && (attributes & 0x10) != 0;
}

double rawSize(const JpegInfo& info) {
  return info.bitsPerPixel / 8.0 * info.width * info.height;
}

double fileLength(FILE* stream) {
  if (streamSeek(stream, 0, SEEK_END) != 0) return NAN;
  int64_t length = streamTell(stream);
  return length < 0 ? NAN : static_cast<double>(length);
}

namespace {

// The low 32 bits of the value truncated toward zero, or 0 where the
// value is not finite or its integer part does not fit in 64 bits.
uint32_t low32BitsOfIntegerPart(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
    return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(
      static_cast<int64_t>(value)));
}

}  // namespace

int realDigitCount(double value) {
  return countDigits(low32BitsOfIntegerPart(value));
}

int magnitudeDigitCount(double value) {
  uint32_t bits = low32BitsOfIntegerPart(value);
  // Negate in unsigned arithmetic: the most negative value counts 2^31.
  uint32_t magnitude = (bits & 0x80000000u) ? 0u - bits : bits;
  return countDigits(magnitude);
}

int formatReal(char* out, size_t capacity, const char* conversion,
               double value) {
  int length;
  if (std::isnan(value)) {
    length = snprintf(out, capacity, "nan");
  } else if (std::isinf(value)) {
    const char* sign =
        value < 0 ? "-" : (strchr(conversion, '+') != nullptr ? "+" : "");
    length = snprintf(out, capacity, "%sinf", sign);
  } else {
    length = snprintf(out, capacity, conversion, value);
  }
  return length < 0 ? 0 : length;
}

ResolutionCase resolutionCaseOf(const JpegInfo& info) {
  double x = info.xResolution, y = info.yResolution;
  if (x == 0 && y == 0) return ResolutionCase::none;
  if (x == y || x == 0 || y == 0) return ResolutionCase::oneValue;
  return ResolutionCase::twoValues;
}

namespace {

const char* unitSuffix(int32_t unit) {
  return unit == 1 ? "dpi" : unit == 2 ? "dpc" : "";
}

bool hasUnit(int32_t unit) { return unit == 1 || unit == 2; }

double singleValue(const JpegInfo& info) {
  return info.xResolution != 0 ? info.xResolution : info.yResolution;
}

}  // namespace

void formatResolution(char* out, size_t capacity, const JpegInfo& info) {
  char first[48], second[48];
  out[0] = '\0';
  switch (resolutionCaseOf(info)) {
    case ResolutionCase::none:
      return;
    case ResolutionCase::oneValue: {
      double value = singleValue(info);
      if (!hasUnit(info.resolutionUnit) && value == 1.0) return;
      formatReal(first, sizeof first, "%g", value);
      snprintf(out, capacity, " %s%s", first, unitSuffix(info.resolutionUnit));
      return;
    }
    case ResolutionCase::twoValues:
      formatReal(first, sizeof first, "%g", info.xResolution);
      formatReal(second, sizeof second, "%g", info.yResolution);
      snprintf(out, capacity, " %sx%s%s", first, second,
               unitSuffix(info.resolutionUnit));
      return;
  }
}

int resolutionMeasure(const JpegInfo& info) {
  int unitLetters = hasUnit(info.resolutionUnit) ? 3 : 0;
  switch (resolutionCaseOf(info)) {
    case ResolutionCase::none:
      return 0;
    case ResolutionCase::oneValue: {
      double value = singleValue(info);
      if (!unitLetters && value == 1.0) return 0;
      return realDigitCount(value) + 1 + unitLetters;
    }
    case ResolutionCase::twoValues:
      return realDigitCount(info.xResolution) +
             realDigitCount(info.yResolution) + 2 + unitLetters;
  }
  return 0;
}

double fractionValue(double raw, double length) { return raw / length; }

double percentValue(double raw, double length) {
  return (length / raw - 1) * 100;
}

int fractionMeasure(double fraction) { return realDigitCount(fraction) + 5; }

int percentMeasure(double percent) {
  return magnitudeDigitCount(percent) + 5;
}
