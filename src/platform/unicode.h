// The platform's calls for text in UTF-8 that the program's records and
// the C library share.  They keep no state, so that any thread may call
// them.
#ifndef PIXDIM_PLATFORM_UNICODE_H_
#define PIXDIM_PLATFORM_UNICODE_H_

#include <cstddef>
#include <cstdint>

#include "io/reader.h"

// One code page 932 character in UTF-8, as CharacterToUtf8
// (text/cp932_utf8.h) asks: iconv on POSIX, the code page functions on
// Windows.
size_t utf8OfCodePage932Character(const char* character, size_t length,
                                  char* utf8, size_t room);

// Opens the file at a UTF-8 path (the bytes of the name on POSIX) as
// openFileReader does, and returns its attribute bits; -1 where the path
// is not found (or is no UTF-8 on Windows).
int32_t openUtf8Path(const char* path, ByteReader* reader);

#endif  // PIXDIM_PLATFORM_UNICODE_H_
