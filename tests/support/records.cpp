/*
 * Runs the program's own inspection and conversion over bytes in memory and hands tests plain
 * values to compare.
 */
#include "support/records.h"

#include "jpeg/facts.h"
#include "support/jpeg_builder.h"

FileRecord recordOf(const std::string& bytes, const char* name) {
  FileRecord record;
  record.name = name;
  record.length = static_cast<int64_t>(bytes.size());
  ReaderOf reader(bytes);
  ScanStatus status = inspectJpeg(reader, &record.info, true);
  record.error = fileErrorOf(status);
  record.message = utf8::fileErrorMessage(record.error, status);
  return record;
}

std::string utf8Of(const std::string& programText) {
  // A half-width katakana byte grows to three UTF-8 bytes, hence the factor; the resize then cuts
  // to the returned length.
  std::string utf8(3 * programText.size() + 1, '\0');
  utf8.resize(utf8FromCodePage932(programText.c_str(), &utf8[0], utf8.size()));
  return utf8;
}

std::string takeSinkText(RecordSink* sink) {
  std::string text(sink->bytes == nullptr ? "" : sink->bytes, sink->length);
  releaseRecordSink(sink);
  return text;
}
