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
constexpr uint32_t percentWidthLimit = 7;
constexpr uint32_t typeWidthLimit = 4;  // the longest label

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

void measureColumns(const JpegInfo& info, ByteReader* reader,
                    const CompressionWanted& wanted, FileMeasures* out) {
  ColumnWidths& w = out->widths;
  if (settings.showSize)
    raise(&w.sizeWidth, countDigits(static_cast<uint32_t>(info.width)) +
                            countDigits(static_cast<uint32_t>(info.height)) + 2);
  raise(&w.bitsWidth, info.bitsPerPixel);
  if (settings.showResolution && resolutionCaseOf(info) != ResolutionCase::none)
    raise(&w.resolutionWidth, resolutionMeasure(info));

  double length = 0;
  if (wanted.fraction || wanted.percent) length = fileLength(reader);

  double raw = rawSize(info);
  if (wanted.fraction) out->fraction = fractionMeasure(fractionValue(raw, length));
  if (wanted.percent) out->percent = percentMeasure(percentValue(raw, length));
  if (settings.showType)
    raise(&w.typeWidth,
          static_cast<int>(strlen(processTypeLabel(info.processType))));
}

void measureWalkedFile(ByteReader* reader, int32_t pathLength,
                       const CompressionWanted& wanted, FileMeasures* out) {
  out->result = 1;
  JpegInfo info;
  ScanStatus status = inspectJpeg(reader, &info, false);
  if (status != success) {
    if (settings.showName && warningWanted(status)) out->nameLength = pathLength;
    return;
  }
  if (settings.showName) out->nameLength = pathLength;
  measureColumns(info, reader, wanted, out);
  out->result = 0;
}

// Measures the file open in `reader`, if it is, and closes it; what input
// read in turn gave is kept for the printing pass.  Returns whether a read
// met a shortage of descriptors or memory.
bool measureOpenFile(ByteReader* reader, int32_t pathLength,
                     const CompressionWanted& wanted, FileMeasures* out) {
  if (!readerIsOpen(reader)) {
    out->result = 1;
    if (settings.showName && settings.warnError) out->nameLength = pathLength;
    return false;
  }
  // A check reads input read in turn from its start to its end, after the
  // input is gone: the printing pass gets all of it.
  if (settings.checkStructure && reader->source == ReaderSource::inTurn) {
    if (!keepWholeInput(reader, &out->kept)) out->outOfMemory = true;
    closeReader(reader);
    ByteReader kept;
    openKeptReader(&kept, out->kept);
    measureWalkedFile(&kept, pathLength, wanted, out);
    return false;
  }
  measureWalkedFile(reader, pathLength, wanted, out);
  if (reader->source == ReaderSource::inTurn &&
      !keepTurnBytes(reader, &out->kept))
    out->outOfMemory = true;
  if (reader->outOfMemory) out->outOfMemory = true;
  bool shortage = readerShortOfResources(reader);
  closeReader(reader);
  return shortage;
}

// Read ahead, what only the calling thread may do is left to it.
bool leftForTheCaller(ByteReader* reader, FileMeasures* out) {
  if (reader->source == ReaderSource::inTurn) {
    out->turnHandle = reader->handle;
    out->leftToCaller = true;
    return true;
  }
  if (!readerIsOpen(reader) && readerShortOfResources(reader)) {
    out->leftToCaller = true;
    return true;
  }
  return false;
}

}  // namespace

CompressionWanted compressionStillMeasured() {
  return {fractionMeasured(), percentMeasured()};
}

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
  int32_t attributes = openArgument(argument, &reader);
  if (reading == Reading::ahead && leftForTheCaller(&reader, out)) return;
  if (isDirectory(attributes)) return;
  if (measureOpenFile(&reader, argument.columns, wanted, out) &&
      reading == Reading::ahead)
    out->leftToCaller = true;
}

void finishLeftMeasure(const Argument& argument, const CompressionWanted& wanted,
                       FileMeasures* out) {
  if (out->turnHandle == -1) {
    measureArgumentAlone(argument, wanted, out, Reading::inOrder);
    return;
  }
  ByteReader reader;
  resumeTurnReader(&reader, out->turnHandle);
  *out = FileMeasures{};
  measureOpenFile(&reader, argument.columns, wanted, out);
}

void foldMeasures(const FileMeasures& measures, int32_t* nameWidth) {
  ColumnWidths& w = columnWidths;
  const ColumnWidths& file = measures.widths;
  *nameWidth = maxOf(*nameWidth, measures.nameLength);
  w.sizeWidth = maxOf(w.sizeWidth, file.sizeWidth);
  w.bitsWidth = maxOf(w.bitsWidth, file.bitsWidth);
  w.resolutionWidth = maxOf(w.resolutionWidth, file.resolutionWidth);
  if (w.typeWidth < typeWidthLimit) w.typeWidth = maxOf(w.typeWidth, file.typeWidth);
  if (fractionMeasured()) raise(&w.fractionWidth, measures.fraction);
  if (percentMeasured()) raise(&w.percentWidth, measures.percent);
}

bool compressionLimitReached(const FileMeasures& measures,
                             CompressionWanted* reached) {
  reached->fraction = measures.fraction >= static_cast<int>(fractionWidthLimit);
  reached->percent = measures.percent >= static_cast<int>(percentWidthLimit);
  return reached->fraction || reached->percent;
}

int measureArgument(const Argument& argument, int32_t* nameWidth) {
  FileMeasures measures;
  measureArgumentAlone(argument, compressionStillMeasured(), &measures);
  free(measures.kept.bytes);
  if (measures.outOfMemory) fatalStop("%s", outOfMemoryMessage);
  foldMeasures(measures, nameWidth);
  return measures.result;
}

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
    free(stored);
  }
  return largest;
}
