// UTF-8 on Windows: the code page functions, through UTF-16, which need
// nothing opened, and paths, which the wide calls take as UTF-16.

#include "platform/unicode.h"

#include <windows.h>

#include <string>

intptr_t openCodePage932Conversion() { return 0; }

void closeCodePage932Conversion(intptr_t) {}

size_t utf8OfCodePage932Character(intptr_t, const char* character,
                                  size_t length, char* utf8, size_t room) {
  wchar_t wide[4];
  // The flag makes bytes that are no valid character fail with 0 units, so they are reported as 0
  // and not replaced by a substitute.
  int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, character,
                                  static_cast<int>(length), wide, 4);
  if (units <= 0) return 0;
  // With an explicit unit count no terminator is written or counted; a result larger than `room`
  // fails and gives 0.
  int count = WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8,
                                  static_cast<int>(room), nullptr, nullptr);
  return count > 0 ? static_cast<size_t>(count) : 0;
}

int32_t openUtf8Path(const char* path, ByteReader* reader) {
  // Length -1 takes in the terminator, so "ab" measures 3 units and an empty path 1; 0 means
  // failure.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1,
                                  nullptr, 0);
  if (units <= 0) {
    *reader = ByteReader{};
    return -1;
  }
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &wide[0],
                      units);
  return openFileReader(wide.c_str(), reader);
}
