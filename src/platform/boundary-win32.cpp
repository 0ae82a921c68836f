// Conversions between code page 932 and UTF-16, with the Win32 code page
// functions, one character at a time so that a character the other side
// lacks, or a byte that is no character, becomes one "?".

#include "platform/boundary-win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Converts `length` bytes of code page `codePage` at `at` to UTF-16 when
// they form characters; false otherwise.
bool decodeExactly(UINT codePage, const char* at, int length,
                   std::wstring* out) {
  wchar_t wide[4];
  int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, at, length,
                                  wide, 4);
  if (count <= 0) return false;
  out->append(wide, static_cast<size_t>(count));
  return true;
}

std::wstring decodeLeniently(UINT codePage, const std::string& text) {
  std::wstring wide;
  const int maximum = codePage == 932 ? 2 : 4;
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    for (; length <= maximum && at + length <= text.size(); ++length)
      if (decodeExactly(codePage, text.data() + at, length, &wide)) break;
    if (length > maximum || at + length > text.size()) {
      wide += L'?';
      length = 1;
    }
    at += static_cast<size_t>(length);
  }
  return wide;
}

std::string encodeLeniently(UINT codePage, const std::wstring& wide,
                            std::vector<size_t>* lostAt = nullptr) {
  std::string text;
  for (size_t at = 0; at < wide.size();) {
    int units = (IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size()) ? 2 : 1;
    char bytes[8];
    BOOL lacked = FALSE;
    int count = WideCharToMultiByte(
        codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS,
        wide.data() + at, units, bytes, sizeof bytes, nullptr,
        codePage == CP_UTF8 ? nullptr : &lacked);
    if (count <= 0 || lacked) {
      if (lostAt != nullptr) lostAt->push_back(text.size());
      text += '?';
    } else
      text.append(bytes, static_cast<size_t>(count));
    at += static_cast<size_t>(units);
  }
  return text;
}

}  // namespace

std::wstring wideFromProgramText(const std::string& programText) {
  return decodeLeniently(932, programText);
}

std::string programTextFromWide(const std::wstring& wide,
                                std::vector<size_t>* lostAt) {
  return encodeLeniently(932, wide, lostAt);
}

std::string programTextFromUtf8(const std::string& utf8) {
  return encodeLeniently(932, decodeLeniently(CP_UTF8, utf8));
}
