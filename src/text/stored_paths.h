// Paths in the form the system stores them (bytes on POSIX, UTF-16 on
// Windows): joining a name to a directory, as the walk and the listing of
// a directory both do.  Pure rules over the units, tested in both styles
// on every platform.
#ifndef PIXDIM_TEXT_STORED_PATHS_H_
#define PIXDIM_TEXT_STORED_PATHS_H_

#include <cstddef>

#include "text/names.h"

// Whether a separator must stand between the stored path of `length`
// units and a name joined to it: not after an empty path, nor after one
// that ends in a separator (isStoredSeparator: in the Windows style "\",
// "/" or the ":" of a drive, so that "C:" and "*" make "C:*").
bool storedSeparatorNeeded(const NativeChar* path, size_t length,
                           PathStyle style = nativePathStyle);

// Writes the path, the style's separator ("/" or "\") where one is needed,
// the name and a terminating 0 to `to`, which holds pathLength +
// nameLength + 2 units; returns the joined length.  Allocates nothing, so
// that a worker thread may call it.
size_t writeJoinedStored(NativeChar* to, const NativeChar* path,
                         size_t pathLength, const NativeChar* name,
                         size_t nameLength, PathStyle style = nativePathStyle);

#endif  // PIXDIM_TEXT_STORED_PATHS_H_
