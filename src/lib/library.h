// The library's own rules between the inspection and its C interface:
// from what inspectJpeg found to the record that pixdim_facts holds, and
// the per-platform parts (text conversion, path opening).
//
// Nothing here keeps state between calls.
#ifndef PIXDIM_LIB_LIBRARY_H_
#define PIXDIM_LIB_LIBRARY_H_

#include <cstddef>
#include <cstdint>

#include "jpeg/jpeg.h"
#include "lib/pixdim/pixdim.h"
#include "io/reader.h"

// Sets every field of `facts` to its null value, error PIXDIM_OK.
void clearFacts(pixdim_facts* facts);

// The error kind of an inspection that ended with `status`, as the
// record names it: PIXDIM_OK, PIXDIM_EMPTY, PIXDIM_NOT_JPEG, or
// PIXDIM_UNREADABLE for every other status.
int errorOfStatus(ScanStatus status);

// The report's warning text for an error kind, in UTF-8; null for
// PIXDIM_OK and values that are no error kind.
const char* utf8MessageOf(int error);

// Fills `facts` from an inspection that ended with `status` over a file
// of `length` bytes (-1: unknown), as a --json record shows it.  Returns
// facts->error.
int fillFacts(ScanStatus status, const JpegInfo& info, int64_t length,
              pixdim_facts* facts);

// Fills `facts` with an error kind alone (no image fields).
int fillError(int error, int64_t length, pixdim_facts* facts);

// ---- The platform's part (utf8-posix.cpp, utf8-win32.cpp) ---------------

// Writes the UTF-8 form of a zero-terminated code page 932 text into `out`
// (`capacity` bytes, at least 1), as the program's records show it: each
// character code page 932 lacks and each byte that is no character is one
// "?".  A text that does not fit is cut at a character's end.  Keeps no
// state: every call converts on its own.
void utf8FromCodePage932(const char* text, char* out, size_t capacity);

// Opens the file at a UTF-8 path (the bytes of the name on POSIX) as
// openFileReader does, and returns its attribute bits; -1 where the path
// is not found (or is no UTF-8 on Windows).
int32_t openUtf8Path(const char* path, ByteReader* reader);

#endif  // PIXDIM_LIB_LIBRARY_H_
