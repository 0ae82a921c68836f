// Shift-JIS byte classes, character-wise searches and plain byte operations.

#include <cstdlib>
#include <cstring>

#include "text/text.h"

namespace {

unsigned char byteAt(const char* position) {
  return static_cast<unsigned char>(*position);
}

// The next character boundary after `position`, which must not be the
// terminator: two bytes on at a lead byte, one otherwise; null when a lead
// byte is directly followed by the terminator.
const char* nextBoundary(const char* position) {
  // The second byte is not checked against the trail range: a lead byte takes the next byte with
  // it whatever that is, while byteKindAt would go on from a non-trail byte as a character of its
  // own.
  if (!isLeadByte(byteAt(position))) return position + 1;
  return position[1] == '\0' ? nullptr : position + 2;
}

const char* findCharIn(const char* text, unsigned char value) {
  for (const char* position = text; position != nullptr;
       position = nextBoundary(position)) {
    // The value is compared before the terminator is tested, so a search for 0 returns the end of
    // the text instead of null.
    if (byteAt(position) == value) return position;
    if (*position == '\0') return nullptr;
  }
  return nullptr;
}

// Walks forward, since a byte met from the end cannot be told to be a trail byte. In 0x83 0x5C
// 0x5C a search for 0x5C skips index 1, the trail byte, and returns index 2.
const char* findLastCharIn(const char* text, unsigned char value) {
  const char* found = nullptr;
  for (const char* position = text; position != nullptr;
       position = nextBoundary(position)) {
    if (byteAt(position) == value) found = position;
    if (*position == '\0') return found;
  }
  return nullptr;  // the text ends in a lone lead byte
}

const char* findTextIn(const char* text, const char* pattern) {
  if (*pattern == '\0') return text;
  const char* position = text;
  while (position != nullptr) {
    const char* candidate = findCharIn(position, byteAt(pattern));
    if (candidate == nullptr) return nullptr;
    size_t matched = 1;
    // A text that ends early stops the loop, because its terminator differs from the non-zero
    // pattern byte, so nothing past the end is read.
    while (pattern[matched] != '\0' && candidate[matched] == pattern[matched])
      ++matched;
    if (pattern[matched] == '\0') return candidate;
    // Goes on one character after the candidate, not after the matched bytes, so overlapping
    // starts are tried: "aab" in "aaab" fails at 0 and is found at 1.
    position = nextBoundary(candidate);
  }
  return nullptr;
}

unsigned char foldCase(char byte) {
  return asciiLowerCase(static_cast<unsigned char>(byte));
}

// The identity fold, which lets the same templates do the exact comparisons.
unsigned char sameByte(char byte) { return static_cast<unsigned char>(byte); }

// An empty prefix matches only an empty text.
template <unsigned char (*Fold)(char)>
bool beginsWith(const char* text, const char* prefix) {
  if (*prefix == '\0') return *text == '\0';
  for (size_t index = 0; prefix[index] != '\0'; ++index)
    if (Fold(text[index]) != Fold(prefix[index])) return false;
  return true;
}

template <unsigned char (*Fold)(char)>
bool equalFolded(const char* a, const char* b) {
  for (size_t index = 0;; ++index) {
    // Unequal bytes return first, so one terminator test on `a` is enough: at that point `b` ends
    // there too.
    if (Fold(a[index]) != Fold(b[index])) return false;
    if (a[index] == '\0') return true;
  }
}

bool isAsciiSpace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

}  // namespace

// ---- Byte classes -----------------------------------------------------

ByteKind byteKindAt(const char* text, size_t index) {
  ByteKind kind = ByteKind::single;
  for (size_t position = 0; position <= index; ++position) {
    unsigned char byte = byteAt(text + position);
    // Stops at the terminator, so an `index` beyond the end reads no further bytes.
    if (byte == 0) return ByteKind::single;
    // `kind` still describes the previous byte here. For 0x83 0x5C 0x5C it becomes lead, trail,
    // single.
    if (kind == ByteKind::lead)
      kind = isTrailByte(byte) ? ByteKind::trail : ByteKind::single;
    else
      kind = isLeadByte(byte) ? ByteKind::lead : ByteKind::single;
  }
  return kind;
}

const char* findCharDbcs(const char* text, unsigned char value) {
  return findCharIn(text, value);
}

char* findCharDbcs(char* text, unsigned char value) {
  return const_cast<char*>(findCharIn(text, value));
}

const char* findLastCharDbcs(const char* text, unsigned char value) {
  return findLastCharIn(text, value);
}

char* findLastCharDbcs(char* text, unsigned char value) {
  return const_cast<char*>(findLastCharIn(text, value));
}

const char* findTextDbcs(const char* text, const char* pattern) {
  return findTextIn(text, pattern);
}

char* findTextDbcs(char* text, const char* pattern) {
  return const_cast<char*>(findTextIn(text, pattern));
}

// ---- Byte operations --------------------------------------------------

char* copyBounded(char* destination, const char* source, size_t count) {
  size_t copied = 0;
  // The count is tested first, so `source` needs no terminator within its first `count` bytes; a
  // count of 0 writes just the terminator.
  while (copied < count && source[copied] != '\0') {
    destination[copied] = source[copied];
    ++copied;
  }
  destination[copied] = '\0';
  return destination;
}

char* duplicateString(const char* text) {
  return text == nullptr ? nullptr : duplicateBytes(text, strlen(text));
}

char* trimLeadingSpace(char* text) {
  size_t skipped = 0;
  while (isAsciiSpace(text[skipped])) ++skipped;
  // The ranges may overlap, hence memmove; the extra byte moves the terminator along.
  if (skipped > 0) memmove(text, text + skipped, strlen(text + skipped) + 1);
  return text;
}

bool startsWith(const char* text, const char* prefix) {
  return beginsWith<sameByte>(text, prefix);
}

bool startsWithNoCase(const char* text, const char* prefix) {
  return beginsWith<foldCase>(text, prefix);
}

bool equalText(const char* a, const char* b) {
  return equalFolded<sameByte>(a, b);
}

bool equalNoCase(const char* a, const char* b) {
  return equalFolded<foldCase>(a, b);
}

// ---- Numbers ----------------------------------------------------------

int countDigits(uint32_t value) {
  int digits = 1;
  // Starting from 1 gives 0 its one digit; 1234 shrinks to 123, 12 and 1, which makes 4.
  for (; value > 9; value /= 10) ++digits;
  return digits;
}

int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
