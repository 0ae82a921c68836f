// Code page 932 to UTF-8 with iconv, a conversion opened for each text
// that needs one, so that no two calls share a descriptor; and paths,
// which are the bytes of the name.

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "lib/library.h"

namespace {

const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

// The two conversions of one text: to UTF-8, and to UTF-32 to learn how
// many bytes a character that UTF-8 cannot take spans.
struct Conversion {
  iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
  iconv_t decode = iconv_open("UTF-32LE", "CP932");
  ~Conversion() {
    if (toUtf8 != noConversion) iconv_close(toUtf8);
    if (decode != noConversion) iconv_close(decode);
  }
};

// Bytes of the character at `at` (up to 4) that code page 932 accepts, or
// 0 where none: then the byte is no character.
size_t characterLength(iconv_t decode, const char* at, size_t left) {
  for (size_t length = 1; length <= 4 && length <= left; ++length) {
    iconv(decode, nullptr, nullptr, nullptr, nullptr);
    char* input = const_cast<char*>(at);
    size_t inputLeft = length;
    char output[16];
    char* out = output;
    size_t room = sizeof output;
    if (iconv(decode, &input, &inputLeft, &out, &room) !=
            static_cast<size_t>(-1) &&
        inputLeft == 0)
      return length;
  }
  return 0;
}

bool isAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

// Appends `count` bytes where they fit whole; false where they do not.
bool put(char** out, char* end, const char* bytes, size_t count) {
  if (static_cast<size_t>(end - *out) < count) return false;
  memcpy(*out, bytes, count);
  *out += count;
  return true;
}

}  // namespace

void utf8FromCodePage932(const char* text, char* out, size_t capacity) {
  char* end = out + capacity - 1;  // room for the terminator
  char* at = out;
  size_t length = strlen(text);
  if (isAscii(text) || capacity <= 1) {
    size_t count = length < capacity - 1 ? length : capacity - 1;
    memcpy(out, text, count);
    out[count] = '\0';
    return;
  }
  Conversion conversion;
  char* input = const_cast<char*>(text);
  size_t left = length;
  while (left > 0) {
    if (conversion.toUtf8 == noConversion) {
      // No converter: the bytes beyond ASCII cannot be spelled.
      unsigned char byte = static_cast<unsigned char>(*input);
      if (!put(&at, end, byte < 0x80 ? input : "?", 1)) break;
      ++input;
      --left;
      continue;
    }
    // One character at a time, so that a text cut for room ends whole.
    size_t step = characterLength(conversion.decode, input, left);
    char converted[16];
    char* converting = converted;
    size_t room = sizeof converted;
    char* from = input;
    size_t fromLeft = step;
    iconv(conversion.toUtf8, nullptr, nullptr, nullptr, nullptr);
    if (step == 0 ||
        iconv(conversion.toUtf8, &from, &fromLeft, &converting, &room) ==
            static_cast<size_t>(-1) ||
        fromLeft != 0) {
      if (!put(&at, end, "?", 1)) break;
      step = step == 0 ? 1 : step;
    } else if (!put(&at, end, converted,
                    static_cast<size_t>(converting - converted))) {
      break;
    }
    input += step;
    left -= step;
  }
  *at = '\0';
}

int32_t openUtf8Path(const char* path, ByteReader* reader) {
  return openFileReader(path, reader);
}
