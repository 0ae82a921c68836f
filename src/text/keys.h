// The key of one press at a terminal, from the bytes the terminal sends
// for it.
#ifndef PIXDIM_TEXT_KEYS_H_
#define PIXDIM_TEXT_KEYS_H_

#include <cstddef>
#include <string>

// How long a byte may take to follow an escape byte and still belong to
// the same key.  Terminals send a key's sequence in one write, so a short
// wait tells an arrow key from a lone Esc.
constexpr int escapeFollowMilliseconds = 50;
// Gap after which the bytes of one key are taken to be over.
constexpr int keyBytesGapMilliseconds = 10;

// The next byte of input that comes within `milliseconds`, or -1.
using ByteWithin = int (*)(int milliseconds);
// The program's byte for one character typed as the bytes of the
// terminal's encoding, or 0 when it has none.
using KeyOfCharacter = int (*)(const unsigned char* bytes, size_t count);

// The key of the press that began with `first` (-1: no input): a lone
// escape byte is Esc (0x1B); an escape byte that another follows at once
// starts the sequence of a key that gives no character (0); a byte from
// 0x80 on begins a character of several bytes, one key (`keyOfCharacter`);
// any other byte is itself.  The rest of the press's bytes is read and
// dropped, so none of them reaches the next reader.
int keyOfPress(int first, ByteWithin next, KeyOfCharacter keyOfCharacter);

// The program's byte for one key whose character reads as `text` in code
// page 932 (one or two bytes, "?" for a character it lacks): its first
// byte, or 0 for no text (a key that gives no character).
inline int keyOfCharacterText(const std::string& text) {
  return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

#endif  // PIXDIM_TEXT_KEYS_H_
