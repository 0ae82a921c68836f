// Joining stored paths.

#include "text/stored_paths.h"

#include <algorithm>

// Builds a joined path in one forward pass through the caller's buffer; testing the length first
// keeps an empty path from being read at index -1.
bool storedSeparatorNeeded(const NativeChar* path, size_t length,
                           PathStyle style) {
  return length > 0 && !isStoredSeparator(path[length - 1], style);
}

size_t writeJoinedStored(NativeChar* to, const NativeChar* path,
                         size_t pathLength, const NativeChar* name,
                         size_t nameLength, PathStyle style) {
  NativeChar* end = std::copy(path, path + pathLength, to);
  if (storedSeparatorNeeded(path, pathLength, style))
    *end++ = style == PathStyle::posix ? '/' : '\\';
  end = std::copy(name, name + nameLength, end);
  *end = 0;
  // The terminator is not counted: "a" and "b" in the POSIX style return 3 with 4 units written.
  return static_cast<size_t>(end - to);
}
