#include "report/columns.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/directory.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text.h"

bool warningWanted(ScanStatus status) {
  if (status == emptyFile) return settings.warnEmpty;
  if (status == foreignFile) return settings.warnDifferent;
  return settings.warnError;
}

bool isDirectory(int32_t attributes) {
  return attributes != -1 && (attributes & 0x10) != 0;
}

// "-" names standard input where no file of that name exists.
bool namesStandardInput(const Argument& argument) {
  return argument.text[0] == '-' && argument.text[1] == '\0' &&
         queryFileAttributes(argument.stored) == -1;
}

int32_t openArgument(const Argument& argument, ByteReader* reader) {
  // Standard input is no directory; without one it cannot be opened.
  if (namesStandardInput(argument)) {
    openStandardInputReader(reader);
    return 0;
  }
  int32_t attributes = openFileReader(argument.stored, reader);
  // A Windows share root answers only the query of its own rule.
  if (attributes == -1 && nativePathStyle == PathStyle::windows &&
      endsAsShareRoot(argument.text)) {
    NativeString withoutFinal(argument.stored);
    if (!withoutFinal.empty()) withoutFinal.pop_back();
    attributes = shareRootReading(queryFileAttributes(withoutFinal.c_str()));
  }
  return attributes;
}

double fileLength(ByteReader* reader) {
  int64_t length = readerLength(reader);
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

namespace {

// Copies a built text of `length` bytes into `out` as snprintf would:
// cut to `capacity` - 1 bytes and terminated.  Returns `length`.
int deliver(char* out, size_t capacity, const char* text, size_t length) {
  if (capacity > 0) {
    size_t kept = length < capacity ? length : capacity - 1;
    memcpy(out, text, kept);
    out[kept] = '\0';
  }
  return static_cast<int>(length);
}

// The longest "%+.1f" of a double: a sign, 309 digits, the point and a
// tenth.
constexpr size_t tenthsTextSize = 320;

// Writes `text` at `at`; returns the end.
char* textAt(char* at, const char* text) {
  size_t length = strlen(text);
  memcpy(at, text, length);
  return at + length;
}

// Writes a value that is not finite at `at` as formatReal spells it:
// "nan", "inf", "-inf", "+inf" with `showPlus`; returns the end.
char* nonFiniteAt(char* at, double value, bool showPlus) {
  if (std::isnan(value)) return textAt(at, "nan");
  if (value < 0) return textAt(at, "-inf");
  return textAt(at, showPlus ? "+inf" : "inf");
}

// Writes "%.1f" (or "%+.1f") of the value at `at` (tenthsTextSize bytes
// of room) as printf rounds it, values that are not finite as formatReal
// spells them; returns the end.  std::to_chars with a precision is
// printf's conversion itself, without its parse of the format.
char* tenthsAt(char* at, double value, bool showPlus) {
  if (!std::isfinite(value)) return nonFiniteAt(at, value, showPlus);
  if (showPlus && !std::signbit(value)) *at++ = '+';
  return std::to_chars(at, at + tenthsTextSize - 1, value,
                       std::chars_format::fixed, 1)
      .ptr;
}

// Whether wholeNumberBefore applies: a whole number below one million in
// magnitude, which "%g" prints as its digits alone.
bool isSmallWholeNumber(double value) {
  return std::fabs(value) < 1e6 && value == std::floor(value);
}

// Writes "%g" of a value that isSmallWholeNumber (a negative zero as
// "-0"), ending just before `end`; returns where it begins.
char* wholeNumberBefore(char* end, double value) {
  char* first = digitsBefore(end, static_cast<uint64_t>(std::fabs(value)));
  if (std::signbit(value)) *--first = '-';
  return first;
}

// Writes `count` bytes of `text` ending just before `end`; returns where
// they begin.
char* bytesBefore(char* end, const char* text, size_t count) {
  return static_cast<char*>(memcpy(end - count, text, count));
}

int formatWholeNumber(char* out, size_t capacity, double value) {
  char text[16];
  char* end = text + sizeof text;
  char* first = wholeNumberBefore(end, value);
  return deliver(out, capacity, first, static_cast<size_t>(end - first));
}

}  // namespace

int formatReal(char* out, size_t capacity, const char* conversion,
               double value) {
  bool tenths = strcmp(conversion, "%.1f") == 0;
  bool signedTenths = strcmp(conversion, "%+.1f") == 0;
  if (tenths || signedTenths || !std::isfinite(value)) {
    char text[tenthsTextSize];
    bool showPlus = strchr(conversion, '+') != nullptr;
    char* end = tenths || signedTenths ? tenthsAt(text, value, showPlus)
                                       : nonFiniteAt(text, value, showPlus);
    return deliver(out, capacity, text, static_cast<size_t>(end - text));
  }
  if (isSmallWholeNumber(value) && strcmp(conversion, "%g") == 0)
    return formatWholeNumber(out, capacity, value);
  int length = snprintf(out, capacity, conversion, value);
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

namespace {

// Joins up to five texts into `out` as snprintf with "%s%s%s%s%s" would.
void joinTexts(char* out, size_t capacity, const char* a, const char* b,
               const char* c = "", const char* d = "", const char* e = "") {
  char text[160];
  size_t length = 0;
  for (const char* part : {a, b, c, d, e}) {
    size_t partLength = strlen(part);
    if (partLength > sizeof text - length) partLength = sizeof text - length;
    memcpy(text + length, part, partLength);
    length += partLength;
  }
  deliver(out, capacity, text, length);
}

// " %g%s" and " %gx%g%s" of whole densities, the usual ones, without
// printf.  Null where a density is not such a number.
const char* wholeResolutionBefore(char* end, const JpegInfo& info,
                                  ResolutionCase resolutionCase) {
  const char* unit = unitSuffix(info.resolutionUnit);
  char* first = bytesBefore(end, unit, strlen(unit));
  if (resolutionCase == ResolutionCase::oneValue) {
    double value = singleValue(info);
    if (!isSmallWholeNumber(value)) return nullptr;
    first = wholeNumberBefore(first, value);
  } else {
    if (!isSmallWholeNumber(info.xResolution) ||
        !isSmallWholeNumber(info.yResolution))
      return nullptr;
    first = wholeNumberBefore(first, info.yResolution);
    *--first = 'x';
    first = wholeNumberBefore(first, info.xResolution);
  }
  *--first = ' ';
  return first;
}

}  // namespace

void formatResolution(char* out, size_t capacity, const JpegInfo& info) {
  char first[48], second[48];
  out[0] = '\0';
  ResolutionCase resolutionCase = resolutionCaseOf(info);
  if (resolutionCase == ResolutionCase::none) return;
  if (resolutionCase == ResolutionCase::oneValue &&
      !hasUnit(info.resolutionUnit) && singleValue(info) == 1.0)
    return;
  char text[48];
  char* end = text + sizeof text;
  if (const char* whole = wholeResolutionBefore(end, info, resolutionCase)) {
    deliver(out, capacity, whole, static_cast<size_t>(end - whole));
    return;
  }
  if (resolutionCase == ResolutionCase::oneValue) {
    formatReal(first, sizeof first, "%g", singleValue(info));
    joinTexts(out, capacity, " ", first, unitSuffix(info.resolutionUnit));
    return;
  }
  formatReal(first, sizeof first, "%g", info.xResolution);
  formatReal(second, sizeof second, "%g", info.yResolution);
  joinTexts(out, capacity, " ", first, "x", second,
            unitSuffix(info.resolutionUnit));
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

namespace {

// The text of "%0*d" of `value` with at least `digits` characters, sign
// included, as printf pads with zeros; returns where it begins, before
// `end`.
char* integerBefore(char* end, int32_t value, int digits = 1) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                 : static_cast<uint32_t>(value);
  char* first = digitsBefore(end, magnitude);
  int sign = value < 0 ? 1 : 0;
  while (end - first + sign < digits) *--first = '0';
  if (value < 0) *--first = '-';
  return first;
}

size_t textLength(const char* first, const char* end) {
  return static_cast<size_t>(end - first);
}

}  // namespace

void formatSizeText(char* out, size_t capacity, int32_t width, int32_t height) {
  char text[32];
  char* end = text + sizeof text;
  char* first = integerBefore(end, height);
  *--first = 'x';
  first = integerBefore(first, width);
  *--first = ' ';
  deliver(out, capacity, first, textLength(first, end));
}

void formatBitsText(char* out, size_t capacity, int32_t bitsPerPixel) {
  char text[24];
  char* end = text + sizeof text;
  char* first = end - 3;
  memcpy(first, "bit", 3);
  first = integerBefore(first, bitsPerPixel);
  *--first = ' ';
  deliver(out, capacity, first, textLength(first, end));
}

namespace {

// `prefix`, "%.1f" of the value ("%+.1f" with `showPlus`) and `suffix`
// (each of a few bytes), as snprintf would write them (values that are not
// finite spelled as formatReal spells them).
void formatTenthsBetween(char* out, size_t capacity, const char* prefix,
                         double value, bool showPlus, const char* suffix) {
  char text[tenthsTextSize + 16];
  char* end = textAt(text, prefix);
  end = tenthsAt(end, value, showPlus);
  end = textAt(end, suffix);
  deliver(out, capacity, text, textLength(text, end));
}

}  // namespace

void formatFractionText(char* out, size_t capacity, double fraction) {
  formatTenthsBetween(out, capacity, " 1/", fraction, false, "");
}

void formatPercentText(char* out, size_t capacity, double percent) {
  formatTenthsBetween(out, capacity, " ", percent, true, "%");
}

double fractionValue(double raw, double length) { return raw / length; }

double percentValue(double raw, double length) {
  return (length / raw - 1) * 100;
}

int fractionMeasure(double fraction) { return realDigitCount(fraction) + 5; }

int percentMeasure(double percent) {
  return magnitudeDigitCount(percent) + 5;
}
