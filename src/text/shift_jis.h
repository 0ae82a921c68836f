// The Shift-JIS basics that the rest of text/ builds on: the byte classes,
// the letter fold, whole characters, a heap copy of bytes and the wildcard
// match of directory entries.
#ifndef PIXDIM_TEXT_SHIFT_JIS_H_
#define PIXDIM_TEXT_SHIFT_JIS_H_

#include <cstddef>
#include <string>

// ---- Byte classes -----------------------------------------------------

// Lead bytes: 0x81-0x9F and 0xE0-0xFC.  Trail bytes: 0x40-0x7E and
// 0x80-0xFC.  No byte below 0x40 is either, so "/", ":", "%", "#", ";" and
// the zero byte never occur inside a double-byte character.  Inline: the
// sort of a wildcard's names and every match test them for every byte.
inline bool isLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
inline bool isTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// "A"-"Z" as "a"-"z"; every other byte as it is.  The one letter fold of
// the program: a caller that walks characters applies it to single-byte
// characters only, so that a trail byte never folds.
inline unsigned char asciiLowerCase(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A'))
                                    : byte;
}

// Bytes of `text` up to its last whole character: all `length` of them,
// or one less when the last byte is a lead byte whose trail byte has not
// come yet (a character split between two writes).
size_t wholeCharactersLength(const char* text, size_t length);

// A lead byte that the end of one write cut from its trail byte, held for
// the write that brings the rest.
struct CutCharacter {
  char lead = 0;
  bool held = false;
};

// Appends to *whole the lead byte `cut` holds, if any, then `count` bytes,
// up to their last whole character: a lead byte at the very end is held in
// `cut` for the next call instead.
void appendWholeCharacters(CutCharacter* cut, const char* bytes, size_t count,
                           std::string* whole);

// ---- Byte operations --------------------------------------------------

// A new heap string of the `count` bytes at `bytes` and a terminator
// (release with free), or null when memory is short.
char* duplicateBytes(const char* bytes, size_t count);

// ---- Wildcard patterns ------------------------------------------------

// Bytes of the character that starts at `text` in some encoding (at least
// 1 where the text is not at its end; a byte that is no character counts
// as one character of its own).
using CharacterLength = size_t (*)(const char* text);

// Bytes of the Shift-JIS character at `text`: two at a lead byte that
// another byte follows, else one.
size_t shiftJisCharacterLength(const char* text);

// Whether a file name matches a wildcard pattern, as a directory search
// matches its entries: "*" stands for any run of characters (none
// included), "?" for exactly one character, and every other character for
// itself, a single-byte ASCII letter without regard to case, the bytes of
// a longer character exactly.  A pattern that ends in ".*" also matches a
// name without an extension.  Characters are those of `length`'s encoding.
bool matchesWildcardPattern(const char* pattern, const char* name,
                            CharacterLength length = shiftJisCharacterLength);

#endif  // PIXDIM_TEXT_SHIFT_JIS_H_
