// Records of files given as bytes, as the record pass makes them.
#ifndef PIXDIM_TESTS_SUPPORT_RECORDS_H_
#define PIXDIM_TESTS_SUPPORT_RECORDS_H_

#include <string>

#include "report/records.h"

// The record of a file of `bytes` named `name` (which must outlive it),
// inspected as the report inspects it.
FileRecord recordOf(const std::string& bytes, const char* name = "a.jpg");

// The text of a sink, and the sink's room released.
std::string takeSinkText(RecordSink* sink);

// A code page 932 text in UTF-8, as records convert it
// (utf8FromCodePage932), however long.
std::string utf8Of(const std::string& programText);

#endif  // PIXDIM_TESTS_SUPPORT_RECORDS_H_
