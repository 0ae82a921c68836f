// The printing pass: one report line or warning line per file argument.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jpeg/check.h"
#include "jpeg/facts.h"
#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"
#include "text/unicode.h"

ColumnWidths columnWidths;

// Whether standard output is a console (asked of the system once); tests
// replace it.
bool (*reportOutputIsConsole)() = outputIsConsole;

namespace {

int32_t textLength(const char* text) {
  return static_cast<int32_t>(strlen(text));
}

// The texts of the full report line.  Every one has a bound far below its
// buffer: the largest values a header can hold print in a few dozen bytes.
struct ReportTexts {
  char size[32] = "";
  char bits[24] = "";
  const char* colors = "";
  char resolution[112] = "";
  char fraction[48] = "";
  char percent[48] = "";
  const char* type = "";
  const char* separator = "";
  const char* formatName = "";
  char version[32] = "";
  const char* checkFailure = "";
  int fractionMeasure = 0;  // own measures, 0 where the column is off
  int percentMeasure = 0;
};

// What a file that failed --check shows at the end of its line, in the
// form of a warning: a colon and the word; empty for any other file.
const char* checkFailureText(const CheckResult& check) {
  switch (check.outcome) {
    case CheckOutcome::truncated:
      return ":末尾欠落";
    case CheckOutcome::damaged:
      return ":構造異常";
    default:
      return "";
  }
}

void buildTexts(const JpegInfo& info, double length, ReportTexts* texts) {
  if (settings.showSize)
    formatSizeText(texts->size, sizeof texts->size, info.width, info.height);
  if (settings.showBits)
    formatBitsText(texts->bits, sizeof texts->bits, info.bitsPerPixel);
  if (settings.showColors)
    texts->colors = info.bitsPerPixel < 24 ? " 256色" : " 1670万色";
  if (settings.showResolution)
    formatResolution(texts->resolution, sizeof texts->resolution, info);

  double raw = rawSize(info);
  if (settings.showFraction) {
    double fraction = fractionValue(raw, length);
    formatFractionText(texts->fraction, sizeof texts->fraction, fraction);
    texts->fractionMeasure = fractionMeasure(fraction);
  }
  if (settings.showPercent) {
    double percent = percentValue(raw, length);
    formatPercentText(texts->percent, sizeof texts->percent, percent);
    texts->percentMeasure = percentMeasure(percent);
  }
  if (settings.showVersion) {
    texts->separator = " ";
    texts->formatName = info.formatName;
    if (info.versionMajor != 0)
      formatVersionText(texts->version, sizeof texts->version,
                        info.versionMajor, info.versionMinor);
  }
  if (settings.showType) texts->type = processTypeLabel(info.processType);
}

// What the pager is told the full line will take: the padded columns by
// their recorded widths, the compression columns by the larger of width
// and own measure.
int32_t expectedFullLength(int32_t nameField, const ReportTexts& texts) {
  const ColumnWidths& w = columnWidths;
  int64_t length = nameField;
  length += w.sizeWidth + w.bitsWidth + w.colorsWidth + w.resolutionWidth;
  length += maxOf(static_cast<int32_t>(w.fractionWidth), texts.fractionMeasure);
  length += maxOf(static_cast<int32_t>(w.percentWidth), texts.percentMeasure);
  length += w.typeWidth;
  length += textLength(texts.separator) + textLength(texts.formatName) +
            textLength(texts.version) + textLength(texts.checkFailure) + 1;
  return static_cast<int32_t>(length);
}

// A text of the line and the width of its column (0: as long as it is).
struct LinePart {
  const char* text;
  uint32_t width;
  bool alignLeft;
};

// The line being built; it grows to the longest line, once.  Not a local
// static: its guard would set the thread library up on Windows.
std::vector<char> lineBuffer;

// Writes `count` spaces at `at`; returns the end.  Most columns need none.
char* padding(char* at, size_t count) {
  for (size_t index = 0; index < count; ++index) at[index] = ' ';
  return at + count;
}

// The line is put together here rather than by a format of a dozen
// conversions, which would be parsed again for every file; each part is
// padded with spaces as printf's "%*s" and "%-*s" pad.
void printFullLine(const ShownName& name, int32_t nameWidth,
                   const ReportTexts& texts) {
  const ColumnWidths& w = columnWidths;
  const LinePart parts[] = {
      {texts.size, w.sizeWidth, false},
      {texts.bits, w.bitsWidth, false},
      {texts.colors, w.colorsWidth, false},
      {texts.resolution, w.resolutionWidth, false},
      {texts.fraction, w.fractionWidth, false},
      {texts.percent, w.percentWidth, false},
      {texts.type, w.typeWidth, false},
      {texts.separator, 0, false},
      {texts.formatName, 0, false},
      {texts.version, 0, false},
      {texts.checkFailure, 0, false},
      {"\n", 0, false}};
  constexpr size_t partCount = sizeof parts / sizeof parts[0];
  size_t lengths[partCount];
  size_t total = 1;  // the terminating zero
  for (size_t index = 0; index < partCount; ++index) {
    lengths[index] = strlen(parts[index].text);
    total += lengths[index] > parts[index].width ? lengths[index]
                                                 : parts[index].width;
  }
  std::vector<char>& line = lineBuffer;
  if (line.size() < total) line.resize(total);
  char* at = line.data();
  for (size_t index = 0; index < partCount; ++index) {
    const LinePart& part = parts[index];
    size_t room = part.width > lengths[index] ? part.width - lengths[index] : 0;
    if (!part.alignLeft) at = padding(at, room);
    memcpy(at, part.text, lengths[index]);
    at += lengths[index];
    if (part.alignLeft) at = padding(at, room);
  }
  *at = '\0';
  pagedPrintfNamed(name, nameWidth, "%s", line.data());
}

// The line of an inspected file: a warning, the short report or the full
// one.
int printReport(InspectedArgument* file, const ShownName& name,
                int32_t nameWidth, bool console) {
  int32_t nameField = maxOf(nameWidth, name.columns);
  JpegInfo& info = file->info;
  if (file->status != success) {
    if (warningWanted(file->status)) {
      const char* message = statusMessage(file->status);
      pagerBeforeLine(nameField + textLength(message) + 2, pagerPrompt);
      pagedPrintfNamed(name, nameWidth, ":%s\n", message);
    }
    return 1;
  }

  // A file that fails the check keeps its line, and is not reported.
  const char* checkFailure = checkFailureText(file->check);
  int result = *checkFailure == '\0' ? 0 : 1;
  if (settings.sizeOnly) {
    pagerBeforeLine(nameField + countDigits(static_cast<uint32_t>(info.width)) +
                        countDigits(static_cast<uint32_t>(info.height)) +
                        textLength(checkFailure) + 3,
                    pagerPrompt);
    pagedPrintfNamed(name, nameWidth, " %dx%d%s\n", info.width, info.height,
                     checkFailure);
    return result;
  }

  // An identifier comes from the file, and a control byte in it would act
  // on a console instead of being shown.
  if (console) replaceControlBytes(info.formatName, strlen(info.formatName));
  ReportTexts texts;
  buildTexts(info, file->length, &texts);
  texts.checkFailure = checkFailure;
  pagerBeforeLine(expectedFullLength(nameField, texts), pagerPrompt);
  printFullLine(name, nameWidth, texts);
  return result;
}

// The line of an inspected file shown as `name`.
int printFileLine(InspectedArgument* file, const ShownName& name,
                  int32_t nameWidth) {
  if (file->opened)
    return printReport(file, name, nameWidth, reportOutputIsConsole());
  if (settings.warnError) {
    pagerBeforeLine(maxOf(nameWidth, name.columns) + 14, pagerPrompt);
    pagedPrintfNamed(name, nameWidth, ":%s\n",
                     fileErrorMessage(FileError::inaccessible, success));
  }
  return 1;
}

ShownName wholeName(const Argument& argument) {
  return {argument.stored, storedLength(argument.stored), argument.text,
          strlen(argument.text), argument.columns};
}

// Whether the inspection takes the file's length.
bool wantsLength(Inspection purpose, ScanStatus status) {
  if (purpose == Inspection::forRecord) return true;
  return status == success && !settings.sizeOnly &&
         (settings.showFraction || settings.showPercent);
}

// With --check, reads the file whose header was read on to its end and
// checks its structure; a read that fails on the way, or input read in
// turn whose start is gone, fails the inspection.
void checkWholeFile(ByteReader* reader, InspectedArgument* file) {
  unsigned char* buffer = static_cast<unsigned char*>(malloc(checkReadSize));
  if (buffer == nullptr) {
    file->outOfMemory = true;
    return;
  }
  if (!checkReaderToEnd(reader, buffer, checkReadSize, &file->check))
    file->status = readFailure;
  free(buffer);
}

// Inspects the header of the file open in `reader`.
void inspectHeader(ByteReader* reader, InspectedArgument* file,
                   Inspection purpose) {
  file->status = inspectJpeg(reader, &file->info, true);
  if (wantsLength(purpose, file->status)) file->length = fileLength(reader);
  file->outOfMemory = file->outOfMemory || reader->outOfMemory;
}

// Inspects the file open in `reader`, and with --check reads it to its end.
void inspectReader(ByteReader* reader, InspectedArgument* file,
                   Inspection purpose) {
  inspectHeader(reader, file, purpose);
  if (settings.checkStructure && file->status == success)
    checkWholeFile(reader, file);
}

// Input read in turn is checked from its start, which the header walk may
// read past: with --check its head is read first and fed to the check,
// the header walk reads what it gave, and the check goes on with the rest.
void inspectInputInTurn(ByteReader* reader, InspectedArgument* file,
                        Inspection purpose) {
  StructureCheck check;
  startCheck(&check);
  KeptBytes head;
  if (!keepInputHead(reader, &head, &check)) {
    file->outOfMemory = true;
    return;
  }
  ByteReader kept;
  openKeptReader(&kept, head.bytes, head.count, head.inputEnded);
  inspectHeader(&kept, file, purpose);
  closeReader(&kept);
  free(head.bytes);
  if (file->status != success) return;
  unsigned char* buffer = static_cast<unsigned char*>(malloc(checkReadSize));
  if (buffer == nullptr) {
    file->outOfMemory = true;
    return;
  }
  if (!checkRestOfInput(reader, head, &check, buffer, checkReadSize,
                        &file->check))
    file->status = readFailure;
  free(buffer);
}

// The fields that say how far the record holds; inspectJpeg starts the
// info afresh itself.
void startRecord(InspectedArgument* file, Inspection purpose) {
  file->skipped = false;
  file->attributes = -1;
  file->opened = false;
  file->status = readFailure;
  file->length = purpose == Inspection::forRecord ? NAN : 0;
  file->outOfMemory = false;
  file->check = CheckResult{};
  file->leftToCaller = false;
  file->turnHandle = -1;
}

}  // namespace

int32_t openForPass(const Argument& argument, Reading reading,
                    ByteReader* reader, bool* left, intptr_t* turnHandle) {
  *left = false;
  if (reading == Reading::ahead && nativePathStyle == PathStyle::windows &&
      endsAsShareRoot(argument.text)) {
    *left = true;  // its query builds a name on the heap
    return -1;
  }
  int32_t attributes = openArgument(argument, reader);
  if (reading != Reading::ahead) return attributes;
  if (readerReadsInTurn(reader)) {
    *turnHandle = takeTurnHandle(reader);
    *left = true;
  } else if (!readerIsOpen(reader) && readerShortOfResources(reader)) {
    *left = true;
  }
  return attributes;
}

bool inspectOpenReader(ByteReader* reader, InspectedArgument* file,
                       Inspection purpose) {
  file->opened = readerIsOpen(reader);
  file->outOfMemory = reader->outOfMemory;
  if (!file->opened) return false;
  if (settings.checkStructure && readerReadsInTurn(reader))
    inspectInputInTurn(reader, file, purpose);
  else
    inspectReader(reader, file, purpose);
  file->outOfMemory = file->outOfMemory || reader->outOfMemory;
  bool shortage = readerShortOfResources(reader) || file->outOfMemory;
  closeReader(reader);
  return shortage;
}

int reportFile(const char* path, const char* nameText, int32_t nameWidth) {
  ByteReader reader;
  openFileReader(storedNameOfText(path).c_str(), &reader);
  InspectedArgument file;
  inspectOpenReader(&reader, &file, Inspection::forLine);
  NativeString stored = storedNameOfText(nameText);
  size_t textLength = strlen(nameText);
  ShownName name = {stored.c_str(), stored.size(), nameText, textLength,
                    nameColumns(stored.c_str(), stored.size(), nameText,
                                textLength)};
  return printFileLine(&file, name, nameWidth);
}

void inspectForReport(const Argument& argument, InspectedArgument* file,
                      Reading reading, const InspectedArgument* kept,
                      Inspection purpose) {
  if (kept != nullptr) {
    *file = *kept;
    return;
  }
  startRecord(file, purpose);
  if (argument.option) {
    file->skipped = true;
    return;
  }
  // Judged before the pass: a record has nothing to read.
  if (purpose == Inspection::forRecord && argument.note != ArgumentNote::none)
    return;
  ByteReader reader;
  file->attributes = openForPass(argument, reading, &reader,
                                 &file->leftToCaller, &file->turnHandle);
  if (file->leftToCaller) return;
  if (isDirectory(file->attributes)) {
    file->skipped = true;
    return;
  }
  if (file->attributes == -1) return;
  if (inspectOpenReader(&reader, file, purpose) && reading == Reading::ahead)
    file->leftToCaller = true;
}

void finishLeftInspection(const Argument& argument, InspectedArgument* file,
                          const InspectedArgument* kept, Inspection purpose) {
  if (file->turnHandle == -1) {
    inspectForReport(argument, file, Reading::inOrder, kept, purpose);
    return;
  }
  ByteReader reader;
  resumeTurnReader(&reader, file->turnHandle);
  file->turnHandle = -1;
  file->leftToCaller = false;
  inspectOpenReader(&reader, file, purpose);
}

int printInspected(const Argument& argument, int32_t nameWidth,
                   InspectedArgument* file) {
  if (file->outOfMemory) fatalStop("%s", outOfMemoryMessage);
  if (argument.note != ArgumentNote::none) return printNote(argument, nameWidth);
  if (file->skipped) return argumentSkipped;
  ShownName name = wholeName(argument);
  if (file->attributes == -1) {
    if (settings.warnNotExist) {
      pagerBeforeLine(maxOf(nameWidth, name.columns) + 10, pagerPrompt);
      pagedPrintfNamed(name, nameWidth, ":%s\n",
                       fileErrorMessage(FileError::missing, success));
    }
    return 1;
  }
  if (!settings.showName) return printFileLine(file, ShownName{}, 0);
  if (nameWidth == 0) return printFileLine(file, name, nameWidth);
  return printFileLine(file, fitShownName(name, nameWidth, nameColumns),
                       nameWidth);
}

int processArgument(const Argument& argument, int32_t nameWidth) {
  InspectedArgument file;
  inspectForReport(argument, &file);
  return printInspected(argument, nameWidth, &file);
}
