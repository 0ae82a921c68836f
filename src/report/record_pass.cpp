// The record pass: every file argument read for its record, and the
// record written in argument order.

#include <cmath>
#include <string>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "io/reader.h"
#include "report/columns.h"
#include "report/records.h"
#include "report/report.h"

void inspectForRecord(const Argument& argument, InspectedArgument* file,
                      Reading reading) {
  inspectForReport(argument, file, reading, nullptr, Inspection::forRecord);
}

namespace {

// A file that fails --check keeps its facts and is not reported.
bool fileFailed(const InspectedArgument& file) {
  return file.attributes == -1 || !file.opened || file.status != success ||
         file.check.outcome == CheckOutcome::truncated ||
         file.check.outcome == CheckOutcome::damaged;
}

}  // namespace

void buildRecordLine(const Argument& argument, RecordFormat format,
                     const InspectedArgument& file, bool anyThread,
                     std::string* line) {
  line->clear();
  if (file.skipped) return;
  FileRecord record;
  fillRecord(argument, file, &record);
  if (anyThread && recordNeedsConversion(record)) return;
  if (format == RecordFormat::tsv)
    appendTsvRecord(line, record);
  else
    appendJsonRecord(line, record);
}

int writeRecord(const Argument& argument, RecordFormat format,
                const InspectedArgument& file, std::string* line) {
  if (file.skipped) return argumentSkipped;
  if (line->empty()) buildRecordLine(argument, format, file, false, line);
  writeUtf8(OutputStream::standardOutput, line->data(), line->size());
  line->clear();
  return fileFailed(file) ? 1 : 0;
}

void writeRecordHeader(RecordFormat format) {
  if (format != RecordFormat::tsv) return;
  std::string header;
  appendTsvHeader(&header);
  writeUtf8(OutputStream::standardOutput, header.data(), header.size());
}
