// The long form of a path for the wide file calls.

#include "platform/api_path-win32.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "text/long_path.h"

namespace {

// Full paths shorter than this are handed over as they are: MAX_PATH less
// the room that a folder's path keeps for an 8.3 name.
constexpr DWORD shortPathLimit = MAX_PATH - 12;

wchar_t* newUnits(size_t count) {
  return static_cast<wchar_t*>(malloc(count * sizeof(wchar_t)));
}

}  // namespace

ApiPath::ApiPath(const wchar_t* given) : path(given) {
  if (given == nullptr || hasDevicePrefix(given, wcslen(given))) return;
  wchar_t small[MAX_PATH];
  DWORD length = GetFullPathNameW(given, MAX_PATH, small, nullptr);
  if (length < shortPathLimit) return;  // 0 too: the call tells the fault
  wchar_t* full = small;
  if (length >= MAX_PATH) {  // the size it needs, its end included
    full = newUnits(length);
    if (full == nullptr) return;
    DWORD needed = length;
    length = GetFullPathNameW(given, needed, full, nullptr);
    if (length == 0 || length >= needed) {
      free(full);
      return;
    }
  }
  owned = newUnits(length + extendedLengthRoom);
  if (owned != nullptr && extendedLengthPath(full, length, owned) != 0) {
    path = owned;
  } else {
    free(owned);
    owned = nullptr;
  }
  if (full != small) free(full);
}

ApiPath::~ApiPath() { free(owned); }
