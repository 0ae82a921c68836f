// Conversions between code page 932 and the locale's encoding, with iconv.

#include "platform/boundary-posix.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/shift_jis.h"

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
  bool settled = true;      // passThrough is known and the directions open
  Direction inward;         // native to code page 932
  Direction outward;        // code page 932 to native
  char pendingLead[2] = {0, 0};  // a lead byte left at the end of a write
  bool pending[2] = {false, false};
};
Boundary boundary;

// Native spellings of path components that do not survive the round trip.
std::unordered_map<std::string, std::string> nativeSpelling;
// Whether one of them is spelled in ASCII inside: a name that lost
// characters shows "?" for them, and ¥ and ‾ become "\" and "~".
bool asciiLostRemembered = false;
bool asciiRespelledRemembered = false;

// Opening the conversions loads the C library's converter modules, which
// takes longer than a run over a few files does.  ASCII is the same bytes
// in every encoding the boundary speaks, so a run whose texts are all
// ASCII never needs them: they are opened when a text first does, and
// whether the boundary converts at all is settled then.
bool passesThrough();

bool speaksCodePage932(const char* codeset) {
  static const char* const names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS",
                                      "CP932",     "WINDOWS-31J", "MS_KANJI"};
  for (const char* name : names)
    if (strcasecmp(codeset, name) == 0) return true;
  return false;
}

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

// Every line of output is tested, so eight bytes are tested at a time.
bool isAscii(const char* text, size_t length) {
  size_t index = 0;
  for (; index + 8 <= length; index += 8) {
    uint64_t word;
    memcpy(&word, text + index, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; index < length; ++index)
    if (static_cast<unsigned char>(text[index]) >= 0x80) return false;
  return true;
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

// Remembers, component by component, the native spelling of a text whose
// program spelling does not convert back to it.  "/" is one byte and the
// same character in both encodings, so the components pair up.
void rememberSpelling(const std::string& shown, const std::string& native) {
  size_t shownStart = 0, nativeStart = 0;
  for (;;) {
    size_t shownEnd = shown.find('/', shownStart);
    size_t nativeEnd = native.find('/', nativeStart);
    std::string shownPart = shown.substr(shownStart, shownEnd - shownStart);
    std::string nativePart = native.substr(nativeStart, nativeEnd - nativeStart);
    std::string back = convertLeniently(boundary.outward, shownPart.data(),
                                        shownPart.size());
    if (back != nativePart) {
      nativeSpelling[shownPart] = nativePart;
      if (isAscii(shownPart.data(), shownPart.size())) {
        if (shownPart.find('?') != std::string::npos)
          asciiLostRemembered = true;
        else
          asciiRespelledRemembered = true;
      }
    }
    if (shownEnd == std::string::npos || nativeEnd == std::string::npos) return;
    shownStart = shownEnd + 1;
    nativeStart = nativeEnd + 1;
  }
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
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || *codeset == '\0' ||
      strcmp(codeset, "ANSI_X3.4-1968") == 0)
    codeset = "UTF-8";  // the C and POSIX locales
  boundary.codeset = codeset;
  boundary.passThrough = speaksCodePage932(codeset);
  boundary.settled = boundary.passThrough;
}

std::string programTextOf(const char* native, size_t length) {
  if (isAscii(native, length) || passesThrough())
    return std::string(native, length);
  std::string shown = convertLeniently(boundary.inward, native, length);
  if (!isAscii(native, length)) rememberSpelling(shown, std::string(native, length));
  return shown;
}

std::string programTextOf(const char* native) {
  return programTextOf(native, strlen(native));
}

bool isProgramText(const char* native) {
  return isAscii(native, strlen(native)) || passesThrough();
}

bool standsForLostCharacter(const char* programText, size_t index) {
  if (programText[index] != '?' || nativeSpelling.empty()) return false;
  size_t start = index;
  while (start > 0 && programText[start - 1] != '/') --start;
  size_t end = index;
  while (programText[end] != '\0' && programText[end] != '/') ++end;
  auto known = nativeSpelling.find(std::string(programText + start, end - start));
  if (known == nativeSpelling.end()) return false;
  std::string shown;
  std::vector<size_t> lostAt;
  convertInto(boundary.inward, known->second.data(), known->second.size(),
              &shown, &lostAt);
  return std::find(lostAt.begin(), lostAt.end(), index - start) != lostAt.end();
}

namespace {

// An ASCII path stands for other native bytes only where such a spelling
// was remembered: one with a "?" for a lost character, or one respelled.
bool spelledAlike(const char* programPath, size_t length) {
  return (isAscii(programPath, length) && !asciiRespelledRemembered &&
          (!asciiLostRemembered ||
           memchr(programPath, '?', length) == nullptr)) ||
         passesThrough();
}

}  // namespace

const char* nativePathFor(const char* programPath, std::string* storage) {
  if (spelledAlike(programPath, strlen(programPath))) return programPath;
  *storage = nativePathOf(programPath);
  return storage->c_str();
}

std::string nativePathOf(const char* programPath) {
  size_t length = strlen(programPath);
  if (spelledAlike(programPath, length)) return std::string(programPath, length);
  // Paths are opened on several threads, and a converter is one state.
  static std::mutex conversionLock;
  std::lock_guard<std::mutex> held(conversionLock);
  std::string native;
  const char* start = programPath;
  for (;;) {
    const char* end = strchr(start, '/');
    std::string part(start, end ? static_cast<size_t>(end - start) : strlen(start));
    auto known = nativeSpelling.find(part);
    native += known != nativeSpelling.end()
                  ? known->second
                  : convertLeniently(boundary.outward, part.data(), part.size());
    if (end == nullptr) return native;
    native += '/';
    start = end + 1;
  }
}

WriteOutcome writeNativeText(OutputStream stream, const char* bytes,
                             size_t count) {
  int index = streamIndex(stream);
  // ASCII is the same bytes in every encoding the boundary speaks.
  if (count == 0 || (!boundary.pending[index] && isAscii(bytes, count)) ||
      passesThrough())
    return writeNative(stream, bytes, count);
  // Kept from line to line, so that their room is taken once.
  static std::string text, native;
  text.clear();
  if (boundary.pending[index]) text += boundary.pendingLead[index];
  text.append(bytes, count);
  boundary.pending[index] = false;
  // A lead byte at the very end may be the first half of a character
  // whose second half comes with the next write.
  size_t whole = text.size();
  size_t at = 0;
  while (at < text.size()) {
    if (isLeadByte(static_cast<unsigned char>(text[at]))) {
      if (at + 1 == text.size()) {
        whole = at;
        break;
      }
      at += 2;
    } else {
      at += 1;
    }
  }
  if (whole < text.size()) {
    boundary.pendingLead[index] = text[whole];
    boundary.pending[index] = true;
  }
  convertInto(boundary.outward, text.data(), whole, &native);
  return writeNative(stream, native.data(), native.size());
}

namespace {

// Whether the `length` native bytes at `at` form a character that code
// page 932 has.
bool hasProgramCharacter(const char* at, size_t length) {
  reset(boundary.inward.convert);
  char* input = const_cast<char*>(at);
  size_t left = length;
  char output[16];
  char* out = output;
  size_t room = sizeof output;
  return iconv(boundary.inward.convert, &input, &left, &out, &room) !=
             static_cast<size_t>(-1) &&
         left == 0;
}

// A native spelling as a name is shown: its characters as they are, and
// "?" for each character that code page 932 lacks and each byte that is
// no character, as in the program's spelling.
std::string shownSpellingOf(const std::string& native) {
  std::string shown;
  for (size_t at = 0; at < native.size();) {
    size_t length = characterLength(boundary.inward.decode, native.data() + at,
                                    native.size() - at);
    if (length > 0 && hasProgramCharacter(native.data() + at, length))
      shown.append(native, at, length);
    else
      shown += '?';
    at += length > 0 ? length : 1;
  }
  return shown;
}

// The shown spelling of a component the conversion changed, or null for
// one that converts back to itself.
const std::string* respelledComponent(const std::string& component) {
  static std::unordered_map<std::string, std::string> shown;
  auto known = nativeSpelling.find(component);
  if (known == nativeSpelling.end()) return nullptr;
  auto found = shown.find(known->second);
  if (found == shown.end())
    found = shown.emplace(known->second, shownSpellingOf(known->second)).first;
  return &found->second;
}

}  // namespace

WriteOutcome writeNativeName(OutputStream stream, const char* name,
                             size_t count) {
  if (nativeSpelling.empty() || passesThrough())
    return writeNativeText(stream, name, count);
  WriteOutcome outcome = WriteOutcome::written;
  for (size_t start = 0; start <= count && outcome == WriteOutcome::written;) {
    size_t end = start;
    while (end < count && name[end] != '/') ++end;
    const std::string* respelled =
        respelledComponent(std::string(name + start, end - start));
    outcome = respelled != nullptr
                  ? writeNative(stream, respelled->data(), respelled->size())
                  : writeNativeText(stream, name + start, end - start);
    if (end < count && outcome == WriteOutcome::written)
      outcome = writeNative(stream, "/", 1);
    start = end + 1;
  }
  return outcome;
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

bool isUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

bool convertFileText(const Direction& inward, const char* codeset,
                     const char* native, size_t length,
                     std::string* programText) {
  if (inward.convert == noConversion || inward.decode == noConversion ||
      !decodesWhole(inward.decode, native, length))
    return false;
  // Editors on Windows begin UTF-8 files with a byte-order mark, which
  // would otherwise turn the first line into one that begins with "?".
  static const char byteOrderMark[] = "\xEF\xBB\xBF";
  if (isUtf8(codeset) && length >= 3 && memcmp(native, byteOrderMark, 3) == 0) {
    native += 3;
    length -= 3;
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
  std::string shown =
      programTextOf(reinterpret_cast<const char*>(bytes), count);
  return shown.empty() ? 0 : static_cast<unsigned char>(shown[0]);
}

// ---- The same conversions between code page 932 and UTF-8, for tests --

namespace {

std::string convertUtf8(bool toUtf8, const std::string& text) {
  static Direction fromUtf8 = openDirection("CP932", "UTF-8");
  static Direction toUtf8Direction = openDirection("UTF-8", "CP932");
  return convertLeniently(toUtf8 ? toUtf8Direction : fromUtf8, text.data(),
                          text.size());
}

}  // namespace

std::string programTextFromUtf8(const std::string& utf8) {
  return convertUtf8(false, utf8);
}

std::string utf8FromProgramText(const std::string& programText) {
  return convertUtf8(true, programText);
}
