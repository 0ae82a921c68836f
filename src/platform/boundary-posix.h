// The encoding boundary of the POSIX platform layer.  Inside, the program
// speaks code page 932; outside, the locale's encoding.  Only the POSIX
// platform layer includes this header.
#ifndef PIXDIM_PLATFORM_BOUNDARY_POSIX_H_
#define PIXDIM_PLATFORM_BOUNDARY_POSIX_H_

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/platform.h"

// Reads the locale (LC_CTYPE) and prepares the conversions.  The C and
// POSIX locales count as UTF-8; a Shift-JIS or code page 932 locale
// passes every byte through unchanged.
void startBoundary();

// A native text (an argument, a directory entry, an environment value)
// as the program sees it: a character code page 932 lacks becomes "?", a
// byte that is no character of the locale becomes "?".
std::string programTextOf(const char* native, size_t length);
std::string programTextOf(const char* native);

// A program text in the locale's encoding, "?" for what it lacks.
std::string nativeTextOf(const char* programText);

// True when a native text is the same bytes as the program's text (ASCII,
// or a locale that speaks code page 932), so that it needs no conversion.
bool isProgramText(const char* native, size_t length);

// Bytes of the character of the locale's encoding at `text`: 1 for a byte
// that is no character; 0 at the end.
size_t nativeCharacterLength(const char* text, size_t left);

// The same for a zero-terminated text, for the wildcard match.
size_t nativeCharacterLengthAt(const char* text);

// The bytes of a text file (a configuration file) as the program's text:
// true, with *programText set, when they are text of the locale's encoding
// that needs converting, every character code page 932 lacks becoming "?"
// and a UTF-8 byte-order mark at the start left out.  False, leaving
// *programText alone, when the bytes are read as they are: ASCII, a locale
// that speaks code page 932, or bytes that are no text of the locale.
bool programTextOfFile(const char* native, size_t length,
                       std::string* programText);

// The same for text in `codeset`, whatever the locale; for tests.
bool programTextOfFileIn(const char* codeset, const char* native,
                         size_t length, std::string* programText);

// Writes program text to a stream in the locale's encoding, through
// writeNative.  A double-byte character split between two calls is put
// together first.
WriteOutcome writeNativeText(OutputStream stream, const char* bytes,
                             size_t count);

// Writes a stored name through writeNative: its characters as they are,
// "?" for each byte that is no character of the locale, and, with
// `controlsShown`, "?" for each control character.
WriteOutcome writeStoredName(OutputStream stream, const char* stored,
                             size_t count, bool controlsShown);

// The platform layer's end of the output: native bytes that leave the
// process.
WriteOutcome writeNative(OutputStream stream, const char* bytes, size_t count);

// The program's byte for one key typed as the native bytes of one
// character: its first code page 932 byte, or 0 when it has none.
int keyOfNativeCharacter(const unsigned char* bytes, size_t count);

#endif  // PIXDIM_PLATFORM_BOUNDARY_POSIX_H_
