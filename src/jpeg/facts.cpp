// What a record shows of an inspection, for the program's records and the
// C library alike.

#include "jpeg/facts.h"

#include <cmath>
#include <cstring>

#include "platform/unicode.h"
#include "text/cp932_utf8.h"

// Maps what an inspection found to the values and keys a record holds, with null, false, 0 or a
// `none` value where there is nothing to show. Only the text conversion carries state:
// utf8FromCodePage932 keeps a TextConversion on its stack, convertCharacter fills it on demand,
// and the handle is closed before the return.
FileError fileErrorOf(ScanStatus status) {
  if (status == success) return FileError::none;
  if (status == emptyFile) return FileError::empty;
  if (status == foreignFile) return FileError::notJpeg;
  return FileError::unreadable;
}

const char* fileErrorKey(FileError error) {
  switch (error) {
    case FileError::none: return nullptr;
    case FileError::missing: return "missing";
    case FileError::inaccessible: return "inaccessible";
    case FileError::unreadable: return "unreadable";
    case FileError::empty: return "empty";
    case FileError::notJpeg: return "not-jpeg";
  }
  // Reached only by a value outside the enumerators, since the switch covers each of them.
  return nullptr;
}

bool shownDensityOf(const JpegInfo& info, ShownDensity* density) {
  double x = info.xResolution, y = info.yResolution;
  // A single zero still passes: 0 by 72 is shown. On false, *density stays untouched.
  if ((x == 0 && y == 0) || !std::isfinite(x) || !std::isfinite(y))
    return false;
  density->x = x;
  density->y = y;
  // Follows JpegInfo's numbering, where 1 is the inch, not the TIFF numbering readExifResolution
  // delivers.
  density->unit = info.resolutionUnit == 1   ? DensityUnit::dotsPerInch
                  : info.resolutionUnit == 2 ? DensityUnit::dotsPerCentimetre
                                             : DensityUnit::none;
  return true;
}

const char* densityUnitKey(DensityUnit unit) {
  switch (unit) {
    case DensityUnit::dotsPerInch: return "dpi";
    case DensityUnit::dotsPerCentimetre: return "dpc";
    case DensityUnit::none: break;
  }
  return nullptr;
}

ShownSides shownSidesOf(const JpegInfo& info) {
  bool known = info.orientation >= 1 && info.orientation <= 8;
  // Orientation 6 with 4000 x 3000 stored gives 3000 x 4000 shown.
  bool quarterTurn = known && info.orientation >= 5;
  ShownSides sides;
  sides.orientation = known ? info.orientation : 0;
  sides.width = quarterTurn ? info.height : info.width;
  sides.height = quarterTurn ? info.width : info.height;
  return sides;
}

bool compressionRatioOf(const JpegInfo& info, int64_t length, double* ratio) {
  if (length <= 0) return false;
  double value = rawSize(info) / static_cast<double>(length);
  if (!std::isfinite(value)) return false;
  *ratio = value;
  return true;
}

const char* processName(int32_t processType) {
  const char* label = processTypeLabel(processType);
  // The empty label must be caught first, as + 1 would step past its terminator; " Sh" gives "Sh",
  // a pointer into the label itself.
  return *label == '\0' ? nullptr : label + 1;
}

namespace {

// The platform's conversion, opened at the first character beyond ASCII,
// so that a text of ASCII takes none.
struct TextConversion {
  // This flag, not the handle's value, decides whether there is a conversion to close.
  bool opened = false;
  intptr_t handle = 0;
};

size_t convertCharacter(void* context, const char* character, size_t length,
                        char* utf8, size_t room) {
  TextConversion* conversion = static_cast<TextConversion*>(context);
  if (!conversion->opened) {
    conversion->handle = openCodePage932Conversion();
    // Set whatever the open returned, so one text opens at most once.
    conversion->opened = true;
  }
  return utf8OfCodePage932Character(conversion->handle, character, length,
                                    utf8, room);
}

}  // namespace

size_t utf8FromCodePage932(const char* text, char* out, size_t capacity) {
  TextConversion conversion;
  size_t length = writeUtf8OfCodePage932(text, strlen(text), out, capacity,
                                         convertCharacter, &conversion);
  if (conversion.opened) closeCodePage932Conversion(conversion.handle);
  return length;
}
