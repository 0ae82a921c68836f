// UTF-8 and UTF-16, the byte-order mark, control characters and the
// columns of characters and names.

#include "text/unicode.h"

#include <cstring>
#include <initializer_list>

#include "text/shift_jis.h"

// Converts characters between UTF-8, UTF-16 and code points, and measures their columns. The
// decoders return how many units they took and 0 for what is no character, so a caller steps by
// the result and decides itself how to pass a bad unit. utf8OfUtf16Character chains decodeUtf16
// and spellUtf8, while columnsOfName takes its decoder as an argument and falls back on the width
// table. The locale and codeset tests compare names alone. No state is kept between calls.
size_t decodeUtf8(const unsigned char* text, size_t left, char32_t* point) {
  if (left == 0) return 0;
  unsigned char first = text[0];
  if (first < 0x80) {
    *point = first;
    return 1;
  }
  // 0x80-0xBF are continuation bytes, and 0xC0 and 0xC1 could begin nothing but overlong ASCII:
  // both get length 0.
  size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
  if (length == 0 || first > 0xF4 || length > left) return 0;
  // Keeps the payload bits of the first byte: for length 3 the mask is 0x0F, so 0xE3 gives 3.
  char32_t value = first & (0x7F >> length);
  for (size_t index = 1; index < length; ++index) {
    if ((text[index] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[index] & 0x3F);
  }
  // Indexed by length. E0 82 A0 decodes to 0xA0, below 0x800, and is refused as overlong.
  static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *point = value;
  return length;
}

bool isUtf8(const char* text, size_t length) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  for (size_t left = length; left > 0;) {
    char32_t point;
    size_t taken = decodeUtf8(at, left, &point);
    if (taken == 0) return false;
    at += taken;
    left -= taken;
  }
  return true;
}

// Checks nothing itself. U+3042 becomes E3 81 82: 0x3042 >> 12 is 3, the middle six bits are 1,
// the last six are 2.
size_t spellUtf8(char32_t point, char* bytes) {
  if (point < 0x80) {
    bytes[0] = static_cast<char>(point);
    return 1;
  }
  if (point < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | point >> 6);
    bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
    return 2;
  }
  if (point < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | point >> 12);
    bytes[1] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | point >> 18);
  bytes[1] = static_cast<char>(0x80 | (point >> 12 & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (point & 0x3F));
  return 4;
}

void appendUtf8(std::string* out, char32_t point) {
  char bytes[4];
  out->append(bytes, spellUtf8(point, bytes));
}

namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

size_t decodeUtf16(const wchar_t* units, size_t left, char32_t* point) {
  if (left == 0) return 0;
  char32_t unit = static_cast<char32_t>(units[0]);
  // Where wchar_t is wider than 16 bits, a unit can lie beyond Unicode.
  if (unit > 0x10FFFF) return 0;
  // The test of `left` keeps units[1] from being read past the end. D83D DE00 gives 0x10000 +
  // 0xF400 + 0x200 = U+1F600.
  if (isHighSurrogate(unit) && left >= 2) {
    char32_t next = static_cast<char32_t>(units[1]);
    if (isLowSurrogate(next)) {
      *point = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      return 2;
    }
  }
  if (isHighSurrogate(unit) || isLowSurrogate(unit)) return 0;
  *point = unit;
  return 1;
}

size_t utf8OfUtf16Character(const wchar_t* units, size_t left, char* bytes,
                            size_t* length) {
  char32_t point;
  size_t taken = decodeUtf16(units, left, &point);
  // Also reached with `left` 0, where *units would be read past the end; hence at least one unit
  // is required.
  if (taken == 0) {
    // A surrogate alone keeps its value, in bytes that are no UTF-8, so
    // that the name is still told apart from every other.
    char32_t unit = static_cast<char32_t>(*units);
    point = unit <= 0x10FFFF ? unit : 0xFFFD;
    taken = 1;
  }
  *length = spellUtf8(point, bytes);
  return taken;
}

size_t byteOrderMarkLength(const char* text, size_t length) {
  // The length is tested first, so memcmp does not read past a shorter text.
  return length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

void replaceControlBytes(char* bytes, size_t count) {
  for (size_t index = 0; index < count; ++index)
    if (isControlCharacter(static_cast<unsigned char>(bytes[index])))
      bytes[index] = '?';
}

void replaceControlUnits(wchar_t* units, size_t count) {
  for (size_t index = 0; index < count; ++index)
    if (isControlCharacter(static_cast<char32_t>(units[index])))
      units[index] = L'?';
}

namespace {

struct WidthRange {
  char32_t first;
  char32_t last;
  int columns;
};

// The ranges must ascend and not overlap, or the binary search in characterColumns misses some.
const WidthRange widthRanges[] = {
#include "text/widths.inc"
};

}  // namespace

int characterColumns(char32_t point) {
  // Binary search for the last range that begins at or before `point`.
  size_t low = 0;
  size_t high = sizeof widthRanges / sizeof widthRanges[0];
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (widthRanges[middle].first <= point)
      low = middle + 1;
    else
      high = middle;
  }
  // `low` now counts the ranges that begin at or before `point`, so low - 1 is the one range that
  // can hold it.
  if (low == 0 || widthRanges[low - 1].last < point) return 1;
  return widthRanges[low - 1].columns;
}

int32_t columnsOfName(const NativeChar* stored, size_t storedLength,
                      const char* text, size_t textLength,
                      StoredDecoder decode) {
  int32_t columns = 0;
  size_t at = 0;
  for (size_t next = 0; next < storedLength;) {
    char32_t point = 0;
    size_t length = decode(stored + next, storedLength - next, &point);
    // A "?" in the text is genuine when the stored character is itself a one-unit "?"; otherwise
    // it stands for a character that was lost.
    bool lost = at >= textLength ||
                (text[at] == '?' && (length != 1 || stored[next] != '?'));
    if (!lost) {
      size_t textCharacter =
          isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < textLength
              ? 2
              : 1;
      columns += static_cast<int32_t>(textCharacter);
      at += textCharacter;
    } else {
      columns += length == 0 ? 1 : characterColumns(point);
      at += 1;
    }
    // Steps over an undecodable unit, so that the loop ends.
    next += length == 0 ? 1 : length;
  }
  return columns;
}

const char* characterLocaleName(const char* (*lookup)(const char* name)) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = lookup(variable);
    // The pointer is the one `lookup` gave, not a copy.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool isKnownUtf8Locale(const char* name) {
  for (const char* known : {"C", "POSIX", "C.UTF-8", "C.utf8"})
    if (strcmp(name, known) == 0) return true;
  return false;
}

bool isAscii(const char* text, size_t length) {
  // Every line of output is tested, so eight bytes are tested at a time.
  size_t index = 0;
  for (; index + 8 <= length; index += 8) {
    uint64_t word;
    // memcpy, as `text` need not be aligned for a 64-bit read.
    memcpy(&word, text + index, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; index < length; ++index)
    if (static_cast<unsigned char>(text[index]) >= 0x80) return false;
  return true;
}

namespace {

bool sameLettersAside(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The closing zeros are compared too, so a name that is a mere prefix of the other differs
    // there and neither is read past its end.
    if (asciiLowerCase(static_cast<unsigned char>(*a)) !=
        asciiLowerCase(static_cast<unsigned char>(*b)))
      return false;
    if (*a == '\0') return true;
  }
}

}  // namespace

bool speaksCodePage932(const char* codeset) {
  for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932",
                           "WINDOWS-31J", "MS_KANJI"})
    if (sameLettersAside(codeset, name)) return true;
  return false;
}

bool isUtf8Codeset(const char* codeset) {
  return sameLettersAside(codeset, "UTF-8") || sameLettersAside(codeset, "UTF8");
}
