// Code page 932 to UTF-8 with the Win32 code page functions, one character
// at a time; and UTF-8 paths, which the wide calls take as UTF-16.

#include <windows.h>

#include <cstring>
#include <string>

#include "lib/library.h"

namespace {

// The UTF-16 form of the code page 932 character of `length` bytes at
// `at`, where those bytes are one.
int decodeCharacter(const char* at, int length, wchar_t* wide, int room) {
  return MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, at, length, wide,
                             room);
}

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
  size_t left = strlen(text);
  while (left > 0) {
    wchar_t wide[4];
    int units = 0;
    int length = 1;
    for (; length <= 2 && static_cast<size_t>(length) <= left; ++length) {
      units = decodeCharacter(text, length, wide, 4);
      if (units > 0) break;
    }
    char bytes[16];
    int count = 0;
    if (units > 0 && length <= 2)
      count = WideCharToMultiByte(CP_UTF8, 0, wide, units, bytes,
                                  sizeof bytes, nullptr, nullptr);
    if (count <= 0) {
      if (!put(&at, end, "?", 1)) break;
      length = 1;
    } else if (!put(&at, end, bytes, static_cast<size_t>(count))) {
      break;
    }
    text += length;
    left -= static_cast<size_t>(length);
  }
  *at = '\0';
}

int32_t openUtf8Path(const char* path, ByteReader* reader) {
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
