// The measuring pass: the widest text of every column across the run.

#include <cstdlib>
#include <cstring>

#include "jpeg/check.h"
#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

// Past these widths a compression column is no longer measured: its
// integer part has three digits (fraction) or two (percent) already.
constexpr uint32_t fractionWidthLimit = 8;
// percentMeasure adds 5 to the digits it counts, for the space, sign, point, tenth and percent
// sign, so -85.0 measures 2 + 5 = 7 and reaches the limit.
constexpr uint32_t percentWidthLimit = 7;
constexpr uint32_t typeWidthLimit = 4;  // the longest label

// The sign is tested before the cast, since a negative value turned unsigned would pass for the
// widest of all. A zero leaves the width alone.
void raise(uint32_t* width, int value) {
  if (value > 0 && static_cast<uint32_t>(value) > *width)
    *width = static_cast<uint32_t>(value);
}

// Once a compression column has reached its limit, no later file widens
// it: later files need not even be measured.
bool fractionMeasured() {
  return settings.showFraction && columnWidths.fractionWidth < fractionWidthLimit;
}

bool percentMeasured() {
  return settings.showPercent && columnWidths.percentWidth < percentWidthLimit;
}

void measureColumns(const JpegInfo& info, double length,
                    const CompressionWanted& wanted, FileMeasures* out) {
  ColumnWidths& w = out->widths;
  // A 640x480 image measures 3 + 3 + 2 = 8, the 2 being the leading space and the "x".
  if (settings.showSize)
    raise(&w.sizeWidth, countDigits(static_cast<uint32_t>(info.width)) +
                            countDigits(static_cast<uint32_t>(info.height)) + 2);
  // Holds the largest bits per pixel itself, not a text width, until finishColumnWidths converts
  // it.
  raise(&w.bitsWidth, info.bitsPerPixel);
  if (settings.showResolution && resolutionCaseOf(info) != ResolutionCase::none)
    raise(&w.resolutionWidth, resolutionMeasure(info));
  double raw = rawSize(info);
  if (wanted.fraction) out->fraction = fractionMeasure(fractionValue(raw, length));
  if (wanted.percent) out->percent = percentMeasure(percentValue(raw, length));
  if (settings.showType)
    raise(&w.typeWidth,
          static_cast<int>(strlen(processTypeLabel(info.processType))));
}

// What an inspection's outcome adds to the widths.
void measureInspection(ScanStatus status, const JpegInfo& info, double length,
                       int32_t pathLength, const CompressionWanted& wanted,
                       FileMeasures* out) {
  // Failure is the preset result; only a file whose columns were measured gets the 0 at the end.
  out->result = 1;
  if (status != success) {
    // A failed file widens the name column only if its warning line will be printed.
    if (settings.showName && warningWanted(status)) out->nameLength = pathLength;
    return;
  }
  if (settings.showName) out->nameLength = pathLength;
  measureColumns(info, length, wanted, out);
  out->result = 0;
}

// Input read in turn cannot be read again: it is inspected for its line
// here, and measured by what that found.
bool measureInTurn(ByteReader* reader, int32_t attributes, int32_t pathLength,
                   const CompressionWanted& wanted, FileMeasures* out) {
  out->readInTurn = true;
  InspectedArgument& file = out->inTurn;
  file = InspectedArgument{};
  file.attributes = attributes;
  bool shortage = inspectOpenReader(reader, &file, Inspection::forLine);
  out->outOfMemory = file.outOfMemory;
  measureInspection(file.status, file.info, file.length, pathLength, wanted,
                    out);
  return shortage;
}

// Measures the file open in `reader`, if it is, and closes it.  Returns
// whether a read met a shortage of descriptors or memory.
bool measureOpenFile(ByteReader* reader, int32_t attributes,
                     int32_t pathLength, const CompressionWanted& wanted,
                     FileMeasures* out) {
  if (!readerIsOpen(reader)) {
    out->result = 1;
    out->outOfMemory = reader->outOfMemory;
    if (settings.showName && settings.warnError) out->nameLength = pathLength;
    return false;
  }
  if (readerReadsInTurn(reader))
    return measureInTurn(reader, attributes, pathLength, wanted, out);
  JpegInfo info;
  ScanStatus status = inspectJpeg(reader, &info, false);
  // The length is asked for only where a compression column will use it; measureColumns does not
  // read the 0 otherwise.
  double length = status == success && (wanted.fraction || wanted.percent)
                      ? fileLength(reader)
                      : 0;
  measureInspection(status, info, length, pathLength, wanted, out);
  out->outOfMemory = reader->outOfMemory;
  bool shortage = readerShortOfResources(reader);
  closeReader(reader);
  return shortage;
}

}  // namespace

// A snapshot of shared widths that later folds may outdate, which is why foldMeasures tests the
// limits again.
CompressionWanted compressionStillMeasured() {
  return {fractionMeasured(), percentMeasured()};
}

// Findings go into `out` alone and the wanted columns come from the caller, so the code here
// leaves columnWidths untouched until foldMeasures merges the result.
void measureArgumentAlone(const Argument& argument,
                          const CompressionWanted& wanted, FileMeasures* out,
                          Reading reading) {
  *out = FileMeasures{};
  if (argument.option) return;
  if (argument.note != ArgumentNote::none) {
    out->result = 1;
    if (settings.showName && noteShown(argument.note))
      out->nameLength = argument.columns;
    return;
  }
  ByteReader reader;
  int32_t attributes = openForPass(argument, reading, &reader,
                                   &out->leftToCaller, &out->turnHandle);
  if (out->leftToCaller) return;
  // A directory adds no width and keeps the result that the reset above gave it.
  if (isDirectory(attributes)) return;
  // A shortage while reading ahead makes these measures provisional: the caller is to finish the
  // file with finishLeftMeasure. When reading in order, they stand as they are.
  if (measureOpenFile(&reader, attributes, argument.columns, wanted, out) &&
      reading == Reading::ahead)
    out->leftToCaller = true;
}

void finishLeftMeasure(const Argument& argument, const CompressionWanted& wanted,
                       FileMeasures* out) {
  // No handle was kept, so the argument is opened afresh, this time in order, which cannot hand it
  // back for a shortage.
  if (out->turnHandle == -1) {
    measureArgumentAlone(argument, wanted, out, Reading::inOrder);
    return;
  }
  ByteReader reader;
  // Saved first, because the reset on the next line wipes turnHandle along with any partial
  // measures.
  intptr_t handle = out->turnHandle;
  *out = FileMeasures{};
  resumeTurnReader(&reader, handle);
  measureOpenFile(&reader, 0, argument.columns, wanted, out);
}

void foldMeasures(const FileMeasures& measures, int32_t* nameWidth) {
  ColumnWidths& w = columnWidths;
  const ColumnWidths& file = measures.widths;
  *nameWidth = maxOf(*nameWidth, measures.nameLength);
  w.sizeWidth = maxOf(w.sizeWidth, file.sizeWidth);
  w.bitsWidth = maxOf(w.bitsWidth, file.bitsWidth);
  w.resolutionWidth = maxOf(w.resolutionWidth, file.resolutionWidth);
  if (w.typeWidth < typeWidthLimit) w.typeWidth = maxOf(w.typeWidth, file.typeWidth);
  // A file may have been measured before an earlier one reached the limit. Testing again here
  // drops its value, so the width comes out as if files were measured one by one: after an 8, a
  // later 9 is ignored, while a 9 following a 7 is taken.
  if (fractionMeasured()) raise(&w.fractionWidth, measures.fraction);
  if (percentMeasured()) raise(&w.percentWidth, measures.percent);
}

// Judges one file without columnWidths, so it can be asked before the fold. One such file is
// enough: folding it leaves the shared width at or past the limit.
bool compressionLimitReached(const FileMeasures& measures,
                             CompressionWanted* reached) {
  reached->fraction = measures.fraction >= static_cast<int>(fractionWidthLimit);
  reached->percent = measures.percent >= static_cast<int>(percentWidthLimit);
  return reached->fraction || reached->percent;
}

int measureArgument(const Argument& argument, int32_t* nameWidth) {
  FileMeasures measures;
  measureArgumentAlone(argument, compressionStillMeasured(), &measures);
  // Stops before the fold, so incomplete measures never reach the shared widths.
  if (measures.outOfMemory) fatalStop("%s", outOfMemoryMessage);
  foldMeasures(measures, nameWidth);
  return measures.result;
}

// Runs once, after the last fold, as bitsWidth changes meaning here. For 24 bits it becomes 2 + 4
// = 6, the length of " 24bit"; a second call would take that 6 for a bit count.
void finishColumnWidths() {
  ColumnWidths& w = columnWidths;
  uint32_t largestBits = w.bitsWidth;
  w.colorsWidth = !settings.showColors ? 0 : largestBits >= 24 ? 9 : 6;
  w.bitsWidth = settings.showBits ? countDigits(largestBits) + 4 : 0;
}

int32_t maxArgumentNameWidth(int argumentCount, const Argument* arguments,
                             bool rawNames) {
  int32_t largest = 0;
  for (int index = 1; index < argumentCount; ++index) {
    const Argument& argument = arguments[index];
    if (argument.text[0] == '-' || argument.option) continue;
    // Where names are stored as typed, the stored name is the argument.
    char* stored = rawNames || namesStoredAsTyped
                       ? nullptr
                       : realCaseName(argument.text, storedSpelling);
    largest = maxOf(largest, stored ? static_cast<int32_t>(strlen(stored))
                                    : argument.columns);
    // The spelling is owned here and freed once measured; freeing null does nothing.
    free(stored);
  }
  return largest;
}
