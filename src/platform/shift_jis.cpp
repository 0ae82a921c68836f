// The Shift-JIS byte classes, the letter fold, heap copies of bytes, and
// the wildcard match of directory entries against a pattern, character by
// character over Shift-JIS text.

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/shift_jis.h"

// ---- Byte classes -----------------------------------------------------

// ---- Byte operations --------------------------------------------------

char* duplicateBytes(const char* bytes, size_t count) {
  char* copy = static_cast<char*>(malloc(count + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, bytes, count);
  copy[count] = '\0';
  return copy;
}

// ---- Wildcard patterns ------------------------------------------------

namespace {

// Bytes of the character that starts at `text`: two at a lead byte that
// another byte follows, else one.
size_t characterLength(const char* text) {
  return isLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0'
             ? 2
             : 1;
}

// Bytes of `name` that the pattern's character at `pattern` stands for
// (its own length), or 0 when the two characters differ.  Only a
// single-byte character folds its letter case.
size_t sameCharacter(const char* pattern, const char* name) {
  if (*pattern == '\0') return 0;
  if (characterLength(pattern) == 2)
    return pattern[0] == name[0] && pattern[1] == name[1] ? 2 : 0;
  return asciiLowerCase(static_cast<unsigned char>(*pattern)) ==
                 asciiLowerCase(static_cast<unsigned char>(*name))
             ? 1
             : 0;
}

struct Pattern {
  const char* start;
  const bool* literal;

  bool isWildcard(const char* at, char wildcard) const {
    return *at == wildcard && (literal == nullptr || !literal[at - start]);
  }
  // The Windows file system lets a final ".*" match no extension at all.
  bool isFinalDotStar(const char* at) const {
    return at[0] == '.' && isWildcard(at + 1, '*') && at[2] == '\0';
  }
};

}  // namespace

bool matchesWildcardPattern(const char* pattern, const char* name,
                            const bool* literal) {
  const Pattern whole = {pattern, literal};
  // Runs of "*" count as one, and on a mismatch only the last "*" takes one
  // more character: the time stays linear in practice, never exponential.
  const char* afterStar = nullptr;
  const char* starName = nullptr;
  for (;;) {
    if (whole.isWildcard(pattern, '*')) {
      while (whole.isWildcard(pattern, '*')) ++pattern;
      afterStar = pattern;
      starName = name;
      continue;
    }
    if (*name == '\0') return *pattern == '\0' || whole.isFinalDotStar(pattern);
    if (whole.isWildcard(pattern, '?')) {
      ++pattern;
      name += characterLength(name);
      continue;
    }
    if (size_t length = sameCharacter(pattern, name)) {
      pattern += length;
      name += length;
      continue;
    }
    if (afterStar == nullptr) return false;
    starName += characterLength(starName);
    name = starName;
    pattern = afterStar;
  }
}
