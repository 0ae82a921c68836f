// The record pass: every file argument read for its record, and the
// record written in argument order.

#include <cmath>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "io/reader.h"
#include "report/columns.h"
#include "report/records.h"
#include "report/report.h"
#include "settings/settings.h"

// Turns inspected file arguments into TSV or JSON record lines on standard output. A line may be
// built ahead in a fixed room; writeRecord takes it from there if it is complete, and otherwise
// builds it in the calling thread's growing sink. A sink left full or empty is what asks for that
// second build.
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
                     RecordSink* line) {
  clearRecordSink(line);
  if (file.skipped) return;
  FileRecord record;
  fillRecord(argument, file, &record);
  if (anyThread && recordNeedsConversion(record)) {
    // Set without an overflow: it makes writeRecord build the line again with anyThread false, so
    // the conversion happens on the calling thread.
    line->full = true;
    return;
  }
  if (format == RecordFormat::tsv)
    appendTsvRecord(line, record);
  else
    appendJsonRecord(line, record);
}

int writeRecord(const Argument& argument, RecordFormat format,
                const InspectedArgument& file, RecordSink* built,
                RecordSink* line) {
  if (file.skipped) return argumentSkipped;
  RecordSink* written = built;
  if (built == nullptr || built->full || built->length == 0) {
    buildRecordLine(argument, format, file, false, line);
    // The caller's sink grows, so full here means that memory ran out.
    if (line->full) fatalStop("%s", outOfMemoryMessage);
    written = line;
  }
  writeUtf8(OutputStream::standardOutput, written->bytes, written->length);
  // Rooms are reused: with 2 threads there are 64, so item 64 gets item 0's. Were that left to the
  // calling thread, an uncleared room would print item 0's line again.
  if (built != nullptr) clearRecordSink(built);
  clearRecordSink(line);
  return fileFailed(file) ? 1 : 0;
}

void writeRecordHeader(RecordFormat format) {
  if (format != RecordFormat::tsv) return;
  RecordSink header = growingRecordSink();
  appendTsvHeader(&header);
  if (header.full) fatalStop("%s", outOfMemoryMessage);
  writeUtf8(OutputStream::standardOutput, header.bytes, header.length);
  releaseRecordSink(&header);
}
