/*
 * Runs bytes held in memory through inspectJpeg and fills a FileRecord whose error and message
 * both derive from the returned status.
 */
#include "support/records.h"

#include "support/jpeg_builder.h"

FileRecord recordOf(const std::string& bytes, const std::string& name) {
  FileRecord record;
  record.name = name;
  record.length = static_cast<int64_t>(bytes.size());
  ReaderOf reader(bytes);
  ScanStatus status = inspectJpeg(reader, &record.info, true);
  record.error = recordErrorOf(status);
  record.message = recordMessageOf(record.error, status);
  return record;
}
