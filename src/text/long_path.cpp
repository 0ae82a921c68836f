// The "\\?\" form of a full Windows path.

#include "text/long_path.h"

#include <cwchar>

namespace {

bool isSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

bool isDriveLetter(wchar_t unit) {
  return (unit >= L'A' && unit <= L'Z') || (unit >= L'a' && unit <= L'z');
}

// The form being written: a root that ".." never takes, then components,
// each after a "\".
struct FormWriter {
  wchar_t* out;
  size_t length = 0;
  size_t rootLength = 0;

  void put(const wchar_t* units, size_t count) {
    wmemcpy(out + length, units, count);
    length += count;
  }
  void put(const wchar_t* text) { put(text, wcslen(text)); }

  void component(const wchar_t* name, size_t count) {
    if (count == 1 && name[0] == L'.') return;
    if (count == 2 && name[0] == L'.' && name[1] == L'.') {
      while (length > rootLength && out[length - 1] != L'\\') --length;
      if (length > rootLength) --length;  // its separator
      return;
    }
    put(L"\\");
    put(name, count);
  }
};

// The end of the component that begins at `from`.
size_t componentEnd(const wchar_t* path, size_t length, size_t from) {
  while (from < length && !isSeparator(path[from])) ++from;
  return from;
}

// Where "\\server\share" ends, or 0 where either name is missing.
size_t shareRootEnd(const wchar_t* path, size_t length) {
  size_t serverEnd = componentEnd(path, length, 2);
  if (serverEnd == 2 || serverEnd == length) return 0;
  size_t shareEnd = componentEnd(path, length, serverEnd + 1);
  return shareEnd == serverEnd + 1 ? 0 : shareEnd;
}

}  // namespace

bool hasDevicePrefix(const wchar_t* path, size_t length) {
  if (length < 4 || path[3] != L'\\') return false;
  if (path[0] == L'\\' && path[1] == L'\\')
    return path[2] == L'?' || path[2] == L'.';
  return path[0] == L'\\' && path[1] == L'?' && path[2] == L'?';
}

size_t extendedLengthPath(const wchar_t* path, size_t length, wchar_t* out) {
  FormWriter form{out};
  size_t rest = 0;
  if (hasDevicePrefix(path, length)) {
    form.put(path, length);
    out[form.length] = L'\0';
    return form.length;
  }
  if (length >= 3 && isDriveLetter(path[0]) && path[1] == L':' &&
      isSeparator(path[2])) {
    form.put(L"\\\\?\\");
    form.put(path, 2);
    rest = 3;
  } else if (length >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    size_t rootEnd = shareRootEnd(path, length);
    if (rootEnd == 0) return 0;
    form.put(L"\\\\?\\UNC\\");
    for (size_t index = 2; index < rootEnd; ++index)
      form.put(isSeparator(path[index]) ? L"\\" : &path[index], 1);
    rest = rootEnd;
  } else {
    return 0;
  }
  form.rootLength = form.length;
  while (rest < length) {
    size_t end = componentEnd(path, length, rest);
    if (end > rest) form.component(path + rest, end - rest);
    rest = end + 1;
  }
  // A drive's root keeps its separator: "\\?\X:" alone names no folder.
  if (form.length == form.rootLength && path[1] == L':') form.put(L"\\");
  out[form.length] = L'\0';
  return form.length;
}
