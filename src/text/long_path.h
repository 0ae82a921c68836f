// The "\\?\" form of a Windows path, which the wide file calls take at any
// length (a plain path stops at MAX_PATH, 260 units).  A pure rule over
// UTF-16 units as wchar_t, tested on every platform; the Windows platform
// layer makes a path full (GetFullPathNameW) before it asks.
#ifndef PIXDIM_TEXT_LONG_PATH_H_
#define PIXDIM_TEXT_LONG_PATH_H_

#include <cstddef>

// True for a path already in a form that the system takes as it is:
// "\\?\", "\\.\" or "\??\".
bool hasDevicePrefix(const wchar_t* path, size_t length);

// The "\\?\" form of the full path of `length` units at `path`, written to
// `out`, which holds at least `length` + 9 units, and zero-terminated.
// "X:\dir\name" becomes "\\?\X:\dir\name", and "\\server\share\dir" becomes
// "\\?\UNC\server\share\dir"; "/" separates as "\" does, a run of
// separators counts as one, a "." component is dropped, and ".." takes the
// component before it, never the drive or the share.  A path with a device
// prefix is copied as it is.  Returns the length of the form, or 0 for a
// path that is not full (relative, "\dir", "X:dir", a share without its
// name), which has no such form.
size_t extendedLengthPath(const wchar_t* path, size_t length, wchar_t* out);

// The room that extendedLengthPath needs beyond the path's own length.
constexpr size_t extendedLengthRoom = 9;

#endif  // PIXDIM_TEXT_LONG_PATH_H_
