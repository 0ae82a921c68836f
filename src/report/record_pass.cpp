// The record pass: every file argument read for its record, and the
// record written in argument order.

#include <cmath>
#include <string>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "platform/reader.h"
#include "report/columns.h"
#include "report/records.h"
#include "report/report.h"

void inspectForRecord(const Argument& argument, InspectedArgument* file) {
  file->skipped = false;
  file->attributes = -1;
  file->opened = false;
  file->status = readFailure;
  file->length = NAN;
  if (argument.option) {
    file->skipped = true;
    return;
  }
  ByteReader reader;
  file->attributes = openArgument(argument, &reader);
  if (isDirectory(file->attributes)) {
    file->skipped = true;
    return;
  }
  file->opened = file->attributes != -1 && readerIsOpen(&reader);
  if (!file->opened) return;
  file->status = inspectJpeg(&reader, &file->info, true);
  file->length = fileLength(&reader);
  closeReader(&reader);
}

namespace {

// Kept from record to record, so that their room is taken once; only the
// thread that writes the records uses them.
FileRecord record;
std::string line;

}  // namespace

int writeRecord(const Argument& argument, RecordFormat format,
                InspectedArgument* file) {
  if (file->skipped) return argumentSkipped;
  fillRecord(argument, *file, &record);
  line.clear();
  if (format == RecordFormat::tsv)
    appendTsvRecord(&line, record);
  else
    appendJsonRecord(&line, record);
  writeUtf8(OutputStream::standardOutput, line.data(), line.size());
  return record.error == RecordError::none ? 0 : 1;
}

void writeRecordHeader(RecordFormat format) {
  if (format != RecordFormat::tsv) return;
  line.clear();
  appendTsvHeader(&line);
  writeUtf8(OutputStream::standardOutput, line.data(), line.size());
}
