// Names in code page 932 with iconv, by the rules of the program's own
// conversion at its boundary, so that a walk here sorts as the program's.

#include "program_text.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <new>

namespace {

const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

struct Conversion {
  bool opened = false;
  bool passThrough = false;
  iconv_t convert = noConversion;  // the locale's encoding to code page 932
  iconv_t decode = noConversion;   // to UTF-32, to measure a character
};
Conversion conversion;

bool speaksCodePage932(const char* codeset) {
  static const char* const names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS",
                                      "CP932",     "WINDOWS-31J", "MS_KANJI"};
  for (const char* name : names)
    if (strcasecmp(codeset, name) == 0) return true;
  return false;
}

void open() {
  conversion.opened = true;
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || *codeset == '\0' ||
      strcasecmp(codeset, "ANSI_X3.4-1968") == 0)
    codeset = "UTF-8";
  conversion.passThrough = speaksCodePage932(codeset);
  if (conversion.passThrough) return;
  conversion.convert = iconv_open("CP932", codeset);
  conversion.decode = iconv_open("UTF-32LE", codeset);
  if (conversion.convert == noConversion || conversion.decode == noConversion)
    conversion.passThrough = true;  // no way to convert: bytes as they are
}

void reset(iconv_t descriptor) { iconv(descriptor, nullptr, nullptr, nullptr, nullptr); }

// Bytes of the character at `at` (up to 4), or 0 where none makes one.
size_t characterLength(const char* at, size_t left) {
  for (size_t length = 1; length <= 4 && length <= left; ++length) {
    reset(conversion.decode);
    char* input = const_cast<char*>(at);
    size_t inputLeft = length;
    char output[16];
    char* out = output;
    size_t room = sizeof output;
    if (iconv(conversion.decode, &input, &inputLeft, &out, &room) !=
            static_cast<size_t>(-1) &&
        inputLeft == 0)
      return length;
  }
  return 0;
}

}  // namespace

bool programText(const char* name, size_t length, std::string* text) {
  try {
    if (!conversion.opened) open();
    if (conversion.passThrough) {
      text->assign(name, length);
      return true;
    }
    text->clear();
    reset(conversion.convert);
    char* input = const_cast<char*>(name);
    size_t left = length;
    while (left > 0) {
      char buffer[512];
      char* out = buffer;
      size_t room = sizeof buffer;
      size_t status = iconv(conversion.convert, &input, &left, &out, &room);
      int error = errno;
      text->append(buffer, static_cast<size_t>(out - buffer));
      if (status != static_cast<size_t>(-1) || error == E2BIG) continue;
      size_t skip = characterLength(input, left);
      if (skip == 0) skip = 1;
      text->push_back('?');
      input += skip;
      left -= skip;
      reset(conversion.convert);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
