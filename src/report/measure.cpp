// The measuring pass: the widest text of every column across the run.

#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "text/text.h"

namespace {

// Past these widths a compression column is no longer measured: its
// integer part has three digits (fraction) or two (percent) already.
constexpr uint32_t fractionWidthLimit = 8;
constexpr uint32_t percentWidthLimit = 7;
constexpr uint32_t typeWidthLimit = 4;  // the longest label

void raise(uint32_t* width, int value) {
  if (value > 0 && static_cast<uint32_t>(value) > *width)
    *width = static_cast<uint32_t>(value);
}

void raiseName(int32_t* nameWidth, const char* path) {
  *nameWidth = maxOf(*nameWidth, static_cast<int32_t>(strlen(path)));
}

bool fractionMeasured() {
  return settings.showFraction && columnWidths.fractionWidth < fractionWidthLimit;
}

bool percentMeasured() {
  return settings.showPercent && columnWidths.percentWidth < percentWidthLimit;
}

void measureColumns(const JpegInfo& info, ByteReader* reader) {
  ColumnWidths& w = columnWidths;
  if (settings.showSize)
    raise(&w.sizeWidth, countDigits(static_cast<uint32_t>(info.width)) +
                            countDigits(static_cast<uint32_t>(info.height)) + 2);
  raise(&w.bitsWidth, info.bitsPerPixel);
  if (settings.showResolution && resolutionCaseOf(info) != ResolutionCase::none)
    raise(&w.resolutionWidth, resolutionMeasure(info));

  double length = 0;
  if (fractionMeasured() || percentMeasured()) length = fileLength(reader);
  closeReader(reader);

  double raw = rawSize(info);
  if (fractionMeasured())
    raise(&w.fractionWidth, fractionMeasure(fractionValue(raw, length)));
  if (percentMeasured())
    raise(&w.percentWidth, percentMeasure(percentValue(raw, length)));
  if (settings.showType && w.typeWidth < typeWidthLimit)
    raise(&w.typeWidth,
          static_cast<int>(strlen(processTypeLabel(info.processType))));
}

}  // namespace

int measureOpenFile(ByteReader* reader, const char* path, int32_t* nameWidth) {
  if (!readerIsOpen(reader)) {
    if (settings.showName && settings.warnError) raiseName(nameWidth, path);
    return 1;
  }
  JpegInfo info;
  ScanStatus status = inspectJpeg(reader, &info, false);
  if (status != success) {
    if (settings.showName && warningWanted(status)) raiseName(nameWidth, path);
    closeReader(reader);
    return 1;
  }
  if (settings.showName) raiseName(nameWidth, path);
  measureColumns(info, reader);  // closes the reader
  return 0;
}

int measureFile(const char* path, int32_t* nameWidth) {
  ByteReader reader;
  openFileReader(path, &reader);
  return measureOpenFile(&reader, path, nameWidth);
}

int measureArgument(const char* argument, int32_t* nameWidth) {
  if (isOptionArgument(argument)) return argumentSkipped;
  ByteReader reader;
  if (isDirectory(openArgument(argument, &reader))) return argumentSkipped;
  return measureOpenFile(&reader, argument, nameWidth);
}

void finishColumnWidths() {
  ColumnWidths& w = columnWidths;
  uint32_t largestBits = w.bitsWidth;
  w.colorsWidth = !settings.showColors ? 0 : largestBits >= 24 ? 9 : 6;
  w.bitsWidth = settings.showBits ? countDigits(largestBits) + 4 : 0;
}

int32_t maxArgumentNameWidth(int argumentCount, char** arguments,
                             bool rawNames) {
  int32_t largest = 0;
  for (int index = 1; index < argumentCount; ++index) {
    const char* argument = arguments[index];
    if (argument[0] == '-' || (argument[0] == '/' && !argumentNamesPath(argument)))
      continue;
    // Where names are stored as typed, the stored name is the argument.
    char* stored =
        rawNames || namesStoredAsTyped ? nullptr : realCaseName(argument);
    largest = maxOf(largest, static_cast<int32_t>(strlen(stored ? stored
                                                                : argument)));
    free(stored);
  }
  return largest;
}
