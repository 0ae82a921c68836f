// UTF-8 on POSIX: iconv's conversion, one descriptor for each text, and
// paths, which are the bytes of the name.

#include "platform/unicode.h"

#include <iconv.h>

namespace {

const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

}  // namespace

intptr_t openCodePage932Conversion() {
  return reinterpret_cast<intptr_t>(iconv_open("UTF-8", "CP932"));
}

void closeCodePage932Conversion(intptr_t conversion) {
  iconv_t descriptor = reinterpret_cast<iconv_t>(conversion);
  if (descriptor != noConversion) iconv_close(descriptor);
}

size_t utf8OfCodePage932Character(intptr_t conversion, const char* character,
                                  size_t length, char* utf8, size_t room) {
  iconv_t descriptor = reinterpret_cast<iconv_t>(conversion);
  if (descriptor == noConversion) return 0;
  char* input = const_cast<char*>(character);
  size_t inputLeft = length;
  char* output = utf8;
  size_t outputLeft = room;
  size_t status = iconv(descriptor, &input, &inputLeft, &output, &outputLeft);
  if (status != static_cast<size_t>(-1) && inputLeft == 0)
    return room - outputLeft;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // clean for the next
  return 0;
}

int32_t openUtf8Path(const char* path, ByteReader* reader) {
  return openFileReader(path, reader);
}
