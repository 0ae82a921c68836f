// Code page 932 text in UTF-8, one whole character at a time, over the
// platform's conversion of one character, which the caller passes in.
#ifndef PIXDIM_TEXT_CP932_UTF8_H_
#define PIXDIM_TEXT_CP932_UTF8_H_

#include <cstddef>

// Writes the UTF-8 form of the code page 932 character of `length` bytes
// (1 or 2) at `character` into `utf8`, `room` bytes (at least 4), and
// returns the count of its bytes; 0 where the bytes are no character or
// one that the conversion lacks.  `context` is the caller's, as it gave it.
using CharacterToUtf8 = size_t (*)(void* context, const char* character,
                                   size_t length, char* utf8, size_t room);

// Bytes of the code page 932 character at `text`, `left` bytes on: 2 for a
// lead byte that a trail byte follows, else 1 (a byte that is no
// character counts as one); 0 at the end.
size_t codePage932CharacterLength(const char* text, size_t left);

// Writes the UTF-8 form of the `length` bytes of code page 932 text at
// `text` into `out`, `capacity` bytes of room (at least 1), and a
// terminator; returns the length written.  ASCII stays as it is; every
// other character goes through `convert` with `context`, and where it
// gives nothing, a "?" stands for its first byte and the next byte starts
// the next character.  A text that does not fit is cut at a character's
// end.
size_t writeUtf8OfCodePage932(const char* text, size_t length, char* out,
                              size_t capacity, CharacterToUtf8 convert,
                              void* context);

#endif  // PIXDIM_TEXT_CP932_UTF8_H_
