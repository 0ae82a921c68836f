// The Shift-JIS byte classes, whole characters, heap copies of bytes, and
// the wildcard match of directory entries against a pattern, character by
// character over Shift-JIS text.

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "text/shift_jis.h"

// ---- Byte classes -----------------------------------------------------

size_t wholeCharactersLength(const char* text, size_t length) {
  size_t at = 0;
  while (at < length) {
    if (!isLeadByte(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (at + 1 == length) {
      return at;
    } else {
      at += 2;
    }
  }
  return length;
}

void appendWholeCharacters(CutCharacter* cut, const char* bytes, size_t count,
                           std::string* whole) {
  size_t start = whole->size();
  if (cut->held) whole->push_back(cut->lead);
  whole->append(bytes, count);
  cut->held = false;
  size_t end = start + wholeCharactersLength(whole->data() + start,
                                             whole->size() - start);
  if (end < whole->size()) {
    cut->lead = (*whole)[end];
    cut->held = true;
    whole->resize(end);
  }
}

// ---- Byte operations --------------------------------------------------

char* duplicateBytes(const char* bytes, size_t count) {
  char* copy = static_cast<char*>(malloc(count + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, bytes, count);
  copy[count] = '\0';
  return copy;
}

// ---- Wildcard patterns ------------------------------------------------

size_t shiftJisCharacterLength(const char* text) {
  return isLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0'
             ? 2
             : 1;
}

namespace {

// Bytes of `name` that the pattern's character at `pattern` stands for
// (its own length), or 0 when the two characters differ.  Only a
// single-byte character folds its letter case.
size_t sameCharacter(const char* pattern, const char* name,
                     CharacterLength characterLength) {
  if (*pattern == '\0') return 0;
  size_t length = characterLength(pattern);
  if (length > 1) return strncmp(pattern, name, length) == 0 ? length : 0;
  return asciiLowerCase(static_cast<unsigned char>(*pattern)) ==
                 asciiLowerCase(static_cast<unsigned char>(*name))
             ? 1
             : 0;
}

// The Windows file system lets a final ".*" match no extension at all.
bool isFinalDotStar(const char* at) {
  return at[0] == '.' && at[1] == '*' && at[2] == '\0';
}

}  // namespace

bool matchesWildcardPattern(const char* pattern, const char* name,
                            CharacterLength characterLength) {
  // Runs of "*" count as one, and on a mismatch only the last "*" takes one
  // more character: the time stays linear in practice, never exponential.
  const char* afterStar = nullptr;
  const char* starName = nullptr;
  for (;;) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      afterStar = pattern;
      starName = name;
      continue;
    }
    if (*name == '\0') return *pattern == '\0' || isFinalDotStar(pattern);
    if (*pattern == '?') {
      ++pattern;
      name += characterLength(name);
      continue;
    }
    if (size_t length = sameCharacter(pattern, name, characterLength)) {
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
