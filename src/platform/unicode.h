// The platform's calls for text in UTF-8 that the program's records and
// the C library share.  They keep no state of their own: what a
// conversion needs is the caller's, so that any thread may convert.
#ifndef PIXDIM_PLATFORM_UNICODE_H_
#define PIXDIM_PLATFORM_UNICODE_H_

#include <cstddef>
#include <cstdint>

#include "io/reader.h"

// What converting the characters of one text from code page 932 to UTF-8
// takes, for one thread: a descriptor of iconv's on POSIX (opening one
// costs more than converting a long text with it), nothing on Windows.
// Closed by its opener.  A conversion that failed to open lacks every
// character.
intptr_t openCodePage932Conversion();
void closeCodePage932Conversion(intptr_t conversion);

// One code page 932 character in UTF-8 through `conversion`, as
// CharacterToUtf8 (text/cp932_utf8.h) asks: iconv on POSIX, the code page
// functions on Windows.
size_t utf8OfCodePage932Character(intptr_t conversion, const char* character,
                                  size_t length, char* utf8, size_t room);

// Opens the file at a UTF-8 path (the bytes of the name on POSIX) as
// openFileReader does, and returns its attribute bits; -1 where the path
// is not found (or is no UTF-8 on Windows).
int32_t openUtf8Path(const char* path, ByteReader* reader);

#endif  // PIXDIM_PLATFORM_UNICODE_H_
