// Conversions between code page 932 and the locale's encoding, with iconv.

#include "platform/boundary-posix.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/platform.h"
#include "text/keys.h"
#include "text/shift_jis.h"
#include "text/unicode.h"

namespace {

const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

// One direction of conversion, and a way to tell, where it fails, a
// character that the target lacks from a byte that is no character.
struct Direction {
  iconv_t convert = noConversion;
  iconv_t decode = noConversion;  // source to UTF-32, to measure a character
};

struct Boundary {
  std::string codeset;      // the locale's
  bool passThrough = true;  // the locale speaks code page 932 itself
  bool utf8 = true;         // the locale speaks UTF-8
  bool settled = true;      // passThrough is known and the directions open
  Direction inward;         // native to code page 932
  Direction outward;        // code page 932 to native
  CutCharacter cut[2];      // a lead byte left at the end of a write
};
Boundary boundary;

// Opening the conversions loads the C library's converter modules, which
// takes longer than a run over a few files does.  ASCII is the same bytes
// in every encoding the boundary speaks, so a run whose texts are all
// ASCII never needs them: they are opened when a text first does, and
// whether the boundary converts at all is settled then.
bool passesThrough();

Direction openDirection(const char* to, const char* from) {
  Direction direction;
  direction.convert = iconv_open(to, from);
  direction.decode = iconv_open("UTF-32LE", from);
  return direction;
}

void reset(iconv_t descriptor) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
}

// Bytes of the character at `at` that `decode` accepts (up to 4), or 0
// when no length makes a character: then the byte is no character at all.
size_t characterLength(iconv_t decode, const char* at, size_t left) {
  for (size_t length = 1; length <= 4 && length <= left; ++length) {
    reset(decode);
    char* input = const_cast<char*>(at);
    size_t inputLeft = length;
    char output[16];
    char* out = output;
    size_t room = sizeof output;
    if (iconv(decode, &input, &inputLeft, &out, &room) != static_cast<size_t>(-1) &&
        inputLeft == 0)
      return length;
  }
  return 0;
}

// One call of iconv through a buffer, whose output is appended to *result
// when one is given.  Returns what iconv returned, errno kept.
size_t convertStep(iconv_t descriptor, char** input, size_t* left,
                   std::string* result) {
  char buffer[512];
  char* out = buffer;
  size_t room = sizeof buffer;
  size_t status = iconv(descriptor, input, left, &out, &room);
  int error = errno;
  if (result != nullptr) result->append(buffer, static_cast<size_t>(out - buffer));
  errno = error;
  return status;
}

// Converts all of the input into *result, which it replaces; every
// character the target lacks and every byte that is no character becomes
// one "?", whose offset in the result is appended to *lostAt when given.
void convertInto(const Direction& direction, const char* text, size_t length,
                 std::string* result, std::vector<size_t>* lostAt = nullptr) {
  result->assign(text, isAscii(text, length) ? length : 0);
  if (result->size() == length) return;
  result->reserve(length * 2);
  reset(direction.convert);
  char* input = const_cast<char*>(text);
  size_t left = length;
  while (left > 0) {
    size_t status = convertStep(direction.convert, &input, &left, result);
    if (status != static_cast<size_t>(-1) || errno == E2BIG) continue;
    size_t skip = characterLength(direction.decode, input, left);
    if (skip == 0) skip = 1;
    if (lostAt != nullptr) lostAt->push_back(result->size());
    *result += '?';
    input += skip;
    left -= skip;
    reset(direction.convert);
  }
}

std::string convertLeniently(const Direction& direction, const char* text,
                             size_t length) {
  std::string result;
  convertInto(direction, text, length, &result);
  return result;
}

bool passesThrough() {
  if (boundary.settled) return boundary.passThrough;
  boundary.settled = true;
  boundary.inward = openDirection("CP932", boundary.codeset.c_str());
  boundary.outward = openDirection(boundary.codeset.c_str(), "CP932");
  if (boundary.inward.convert == noConversion ||
      boundary.outward.convert == noConversion)
    boundary.passThrough = true;  // no way to convert: bytes as they are
  return boundary.passThrough;
}

int streamIndex(OutputStream stream) {
  return stream == OutputStream::standardOutput ? 0 : 1;
}

}  // namespace

void startBoundary() {
  // Loading a locale reads several files; the plain ones are known by
  // name, and a UTF-8 text is decoded without the C library.
  const char* codeset = "UTF-8";
  if (!isKnownUtf8Locale(characterLocaleName(storedEnvironmentValue))) {
    setlocale(LC_CTYPE, "");
    codeset = nl_langinfo(CODESET);
  }
  if (codeset == nullptr || *codeset == '\0' ||
      strcmp(codeset, "ANSI_X3.4-1968") == 0)
    codeset = "UTF-8";  // the C and POSIX locales
  boundary.codeset = codeset;
  boundary.passThrough = speaksCodePage932(codeset);
  boundary.utf8 = isUtf8Codeset(codeset);
  boundary.settled = boundary.passThrough;
}

std::string programTextOf(const char* native, size_t length) {
  if (isAscii(native, length) || passesThrough())
    return std::string(native, length);
  return convertLeniently(boundary.inward, native, length);
}

std::string programTextOf(const char* native) {
  return programTextOf(native, strlen(native));
}

std::string nativeTextOf(const char* programText) {
  size_t length = strlen(programText);
  if (isAscii(programText, length) || passesThrough())
    return std::string(programText, length);
  return convertLeniently(boundary.outward, programText, length);
}

bool isProgramText(const char* native, size_t length) {
  return isAscii(native, length) || passesThrough();
}

namespace {

// The character at `text` as a wide character of the locale, and its
// length; 0 for a byte that is no character.
size_t decodeNative(const char* text, size_t left, wchar_t* wide) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  if (bytes[0] < 0x80) {
    *wide = bytes[0];
    return 1;
  }
  if (boundary.utf8) {
    char32_t point = 0;
    size_t length = decodeUtf8(bytes, left, &point);
    *wide = static_cast<wchar_t>(point);
    return length;
  }
  if (boundary.passThrough) {
    *wide = 0;
    return isLeadByte(bytes[0]) && left >= 2 && isTrailByte(bytes[1]) ? 2 : 1;
  }
  mbstate_t state;
  memset(&state, 0, sizeof state);
  size_t length = mbrtowc(wide, text, left, &state);
  return length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)
             ? 0
             : length == 0 ? 1 : length;
}

// The same as a code point, for the columns: the C library's wide
// characters are code points.
size_t decodeNativePoint(const char* text, size_t left, char32_t* point) {
  wchar_t wide = 0;
  size_t length = decodeNative(text, left, &wide);
  *point = static_cast<char32_t>(wide);
  return length;
}

}  // namespace

size_t nativeCharacterLength(const char* text, size_t left) {
  if (left == 0) return 0;
  wchar_t wide;
  size_t length = decodeNative(text, left, &wide);
  return length == 0 ? 1 : length;
}

size_t nativeCharacterLengthAt(const char* text) {
  return nativeCharacterLength(text, strnlen(text, 4));
}

int32_t nameColumns(const char* stored, size_t storedLength, const char* text,
                    size_t textLength) {
  // Read alone, so that any thread may ask: the locale is settled at the
  // start, and a name that is not ASCII was converted then.
  if (text == stored || boundary.passThrough || isAscii(stored, storedLength))
    return static_cast<int32_t>(textLength);
  return columnsOfName(stored, storedLength, text, textLength,
                       decodeNativePoint);
}

WriteOutcome writeNativeText(OutputStream stream, const char* bytes,
                             size_t count) {
  int index = streamIndex(stream);
  // ASCII is the same bytes in every encoding the boundary speaks.
  if (count == 0 || (!boundary.cut[index].held && isAscii(bytes, count)) ||
      passesThrough())
    return writeNative(stream, bytes, count);
  // Kept from line to line, so that their room is taken once.
  static std::string text, native;
  text.clear();
  appendWholeCharacters(&boundary.cut[index], bytes, count, &text);
  convertInto(boundary.outward, text.data(), text.size(), &native);
  return writeNative(stream, native.data(), native.size());
}

WriteOutcome writeStoredName(OutputStream stream, const char* stored,
                             size_t count, bool controlsShown) {
  // Kept from name to name, so that its room is taken once.
  static std::string shown;
  shown.clear();
  for (size_t at = 0; at < count;) {
    wchar_t wide;
    size_t length = decodeNative(stored + at, count - at, &wide);
    bool control =
        length == 1 && isControlCharacter(static_cast<unsigned char>(stored[at]));
    if (length == 0 || (control && controlsShown))
      shown += '?';
    else
      shown.append(stored + at, length);
    at += length == 0 ? 1 : length;
  }
  return writeNative(stream, shown.data(), shown.size());
}

namespace {

// True when all of the text decodes: no byte that is no character, no
// character cut off at the end.
bool decodesWhole(iconv_t decode, const char* text, size_t length) {
  reset(decode);
  char* input = const_cast<char*>(text);
  size_t left = length;
  while (left > 0) {
    if (convertStep(decode, &input, &left, nullptr) ==
            static_cast<size_t>(-1) &&
        errno != E2BIG)
      return false;
  }
  return true;
}

bool convertFileText(const Direction& inward, const char* codeset,
                     const char* native, size_t length,
                     std::string* programText) {
  if (inward.convert == noConversion || inward.decode == noConversion ||
      !decodesWhole(inward.decode, native, length))
    return false;
  // Editors on Windows begin UTF-8 files with a byte-order mark, which
  // would otherwise turn the first line into one that begins with "?".
  if (isUtf8Codeset(codeset)) {
    size_t mark = byteOrderMarkLength(native, length);
    native += mark;
    length -= mark;
  }
  convertInto(inward, native, length, programText);
  return true;
}

}  // namespace

bool programTextOfFile(const char* native, size_t length,
                       std::string* programText) {
  if (isAscii(native, length) || passesThrough()) return false;
  return convertFileText(boundary.inward, boundary.codeset.c_str(), native,
                         length, programText);
}

bool programTextOfFileIn(const char* codeset, const char* native,
                         size_t length, std::string* programText) {
  if (isAscii(native, length) || speaksCodePage932(codeset)) return false;
  Direction inward = openDirection("CP932", codeset);
  bool converted =
      convertFileText(inward, codeset, native, length, programText);
  if (inward.convert != noConversion) iconv_close(inward.convert);
  if (inward.decode != noConversion) iconv_close(inward.decode);
  return converted;
}

int keyOfNativeCharacter(const unsigned char* bytes, size_t count) {
  if (count == 0) return 0;
  return keyOfCharacterText(
      programTextOf(reinterpret_cast<const char*>(bytes), count));
}

// ---- The same conversion from UTF-8, for tests ------------------------

std::string programTextFromUtf8(const std::string& utf8) {
  static Direction fromUtf8 = openDirection("CP932", "UTF-8");
  return convertLeniently(fromUtf8, utf8.data(), utf8.size());
}
