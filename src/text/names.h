// The two forms of a name: as the system stores it (bytes on POSIX, UTF-16
// on Windows) and as the program's code page 932 text, and the path rules
// each platform spells them by.
#ifndef PIXDIM_TEXT_NAMES_H_
#define PIXDIM_TEXT_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "native_name.h"

// How a platform spells paths.  The path helpers implement both rule sets;
// `nativePathStyle` is the one this build hands to the file system.
enum class PathStyle {
  windows,  // "\" separates (never as a trail byte), "/" too where a helper
            // says so, "X:" marks a drive, "\\server\share" is a share root
  posix,    // "/" alone separates; "\" and ":" are ordinary bytes
};
constexpr PathStyle nativePathStyle =
    nativeWindowsPaths ? PathStyle::windows : PathStyle::posix;

// A name as the system stores it.
using NativeString = std::basic_string<NativeChar>;

// A name, or the part of one, as a line shows it: `storedLength` units of
// its stored form and the same characters' text, which take `columns`.
struct ShownName {
  const NativeChar* stored;
  size_t storedLength;
  const char* text;
  size_t textLength;
  int32_t columns;
};

// The columns that `storedLength` units of a stored name take where the
// program shows them, with `text` their text (nameColumns of the platform).
using NameColumns = int32_t (*)(const NativeChar* stored, size_t storedLength,
                                const char* text, size_t textLength);

// True for the units that separate path components in a stored name: "/"
// in the POSIX style; "\", "/" and ":" in the Windows style.
inline bool isStoredSeparator(NativeChar unit,
                              PathStyle style = nativePathStyle) {
  if (style == PathStyle::posix) return unit == '/';
  return unit == '\\' || unit == '/' || unit == ':';
}

#endif  // PIXDIM_TEXT_NAMES_H_
