// The code page 932 text of a stored name, as the program orders names by
// it: converted with iconv from the locale's encoding (the C and POSIX
// locales count as UTF-8), a character that code page 932 lacks and a byte
// that is no character each becoming one "?"; a locale that speaks code
// page 932 keeps the bytes.
#ifndef PIXDIM_PYTHON_PROGRAM_TEXT_H_
#define PIXDIM_PYTHON_PROGRAM_TEXT_H_

#include <cstddef>
#include <string>

// Converts with conversions of the process that it opens once: callers
// take turns (the interpreter's lock).  False where memory ran out.
bool programText(const char* name, size_t length, std::string* text);

#endif  // PIXDIM_PYTHON_PROGRAM_TEXT_H_
