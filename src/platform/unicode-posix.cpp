// UTF-8 on POSIX: a conversion of iconv's opened for each character, and
// paths, which are the bytes of the name.

#include "platform/unicode.h"

#include <iconv.h>

size_t utf8OfCodePage932Character(const char* character, size_t length,
                                  char* utf8, size_t room) {
  iconv_t conversion = iconv_open("UTF-8", "CP932");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return 0;
  char* input = const_cast<char*>(character);
  size_t inputLeft = length;
  char* output = utf8;
  size_t outputLeft = room;
  size_t status = iconv(conversion, &input, &inputLeft, &output, &outputLeft);
  iconv_close(conversion);
  if (status == static_cast<size_t>(-1) || inputLeft != 0) return 0;
  return room - outputLeft;
}

int32_t openUtf8Path(const char* path, ByteReader* reader) {
  return openFileReader(path, reader);
}
