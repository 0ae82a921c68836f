// The Unicode rules of names and texts from outside: UTF-8 and UTF-16
// decoding and encoding, the byte-order mark, control characters, and the
// columns a character takes on a terminal.
#ifndef PIXDIM_TEXT_UNICODE_H_
#define PIXDIM_TEXT_UNICODE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/names.h"

// The code point of the UTF-8 character at `text` and its length (1-4), or
// 0 when the bytes there begin no character: a stray continuation byte, a
// character cut off by the end (`left` bytes remain), an overlong form, a
// surrogate, or a value past U+10FFFF.
size_t decodeUtf8(const unsigned char* text, size_t left, char32_t* point);

// True when all of the bytes decode as UTF-8 characters.
bool isUtf8(const char* text, size_t length);

// Writes the UTF-8 form of a code point (at most U+10FFFF; a surrogate by
// its value) into `bytes`, which has room for 4; returns its length, 1-4.
size_t spellUtf8(char32_t point, char* bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void appendUtf8(std::string* out, char32_t point);

// The code point of the UTF-16 character at `units` and its length in
// units (1, or 2 for a surrogate pair); an unpaired surrogate is one unit
// that is no character (0).  The units are 16-bit values in wchar_t.
size_t decodeUtf16(const wchar_t* units, size_t left, char32_t* point);

// Writes the UTF-8 form of the UTF-16 character at `units` (`left` units
// remain, at least 1) into `bytes`, which has room for 4, and sets *length
// to its bytes; returns the units it took, 1 or 2.  A surrogate alone is
// written by its value, as three bytes that are no UTF-8, and a unit past
// U+10FFFF as U+FFFD.
size_t utf8OfUtf16Character(const wchar_t* units, size_t left, char* bytes,
                            size_t* length);

// Bytes of a UTF-8 byte-order mark at the start of `text`: 3 or 0.
size_t byteOrderMarkLength(const char* text, size_t length);

// Control characters (below U+0020, and U+007F) act on a terminal instead
// of being shown: where a name is shown each one becomes "?".
inline bool isControlCharacter(char32_t unit) {
  return unit < 0x20 || unit == 0x7F;
}

// Replaces each control byte of `count` bytes with "?", in place.  No
// control byte is part of a Shift-JIS or UTF-8 character, so no character
// is cut and every length stays.
void replaceControlBytes(char* bytes, size_t count);

// The same for `count` UTF-16 units (a Windows name): every control
// character is one unit, and no unit of a surrogate pair is one.
void replaceControlUnits(wchar_t* units, size_t count);

// Columns a character takes on a terminal: 2 for East Asian Wide and
// Fullwidth characters and emoji presentation, 0 for combining marks and
// format characters that draw nothing, 1 for every other, and 1 for what
// is no character.
int characterColumns(char32_t point);

// The character at `units` of a stored name and its length in units, or 0
// for a unit that is no character.
using StoredDecoder = size_t (*)(const NativeChar* units, size_t left,
                                 char32_t* point);

// The columns of a name that is stored as `stored` and reads as `text`,
// each character of the stored form being one character of the text: its
// code page 932 form, which takes as many columns as it has bytes, or the
// "?" that stands for a character code page 932 lacks, which takes the
// character's own columns (characterColumns).  `decode` reads the stored
// characters.
int32_t columnsOfName(const NativeChar* stored, size_t storedLength,
                      const char* text, size_t textLength,
                      StoredDecoder decode);

// The name of the locale that sets the character encoding, as the
// environment gives it (`lookup` is getenv): LC_ALL, else LC_CTYPE, else
// LANG, the first that is set and not empty; "C" when none is.
const char* characterLocaleName(const char* (*lookup)(const char* name));

// True for the locales whose encoding is UTF-8 by their name alone: C and
// POSIX (read as UTF-8, as their ASCII is), C.UTF-8 and C.utf8.
bool isKnownUtf8Locale(const char* name);

// True when every byte is below 0x80: the same text in every encoding the
// program meets.
bool isAscii(const char* text, size_t length);

// Whether an encoding's name (as nl_langinfo gives it) is code page 932
// under one of its names, and whether it is UTF-8; letter case aside.
bool speaksCodePage932(const char* codeset);
bool isUtf8Codeset(const char* codeset);

#endif  // PIXDIM_TEXT_UNICODE_H_
