// Records of files given as bytes, as the record pass makes them.
#ifndef PIXDIM_TESTS_SUPPORT_RECORDS_H_
#define PIXDIM_TESTS_SUPPORT_RECORDS_H_

#include <string>

#include "report/records.h"

// The record of a file of `bytes` named `name`, inspected as the report
// inspects it.
FileRecord recordOf(const std::string& bytes, const std::string& name = "a.jpg");

// A code page 932 text in UTF-8, as records convert it
// (utf8FromCodePage932), however long.
std::string utf8Of(const std::string& programText);

#endif  // PIXDIM_TESTS_SUPPORT_RECORDS_H_
