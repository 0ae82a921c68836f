// The expansion of wildcard arguments: every argument that holds "*" or "?"
// is replaced by the sorted names of the directory entries that match it.
#ifndef PIXDIM_DRIVER_WILDCARD_H_
#define PIXDIM_DRIVER_WILDCARD_H_

#include <cstddef>

#include "platform/platform.h"

// Replaces every argument that holds "*" or "?" (and does not begin with
// "/" or a double quote) by the sorted names that match it; an argument
// that matches nothing stays.  Only the wildcards typed as such count
// (isTypedWildcard): a "?" that stands for a character code page 932
// lacks never expands.  Returns false when memory ran out.
bool expandWildcards(int* argumentCount, char*** arguments);

// The argument list that the expansion builds: heap entries, grown with
// realloc so that a shortage of memory is an answer, not an exception.
struct ArgumentList {
  char** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
};

// Appends one string (taken over, not copied).  False when out of memory.
bool appendArgument(ArgumentList* list, char* text);

// Appends the matches of one wildcard argument, sorted, to `list`, or the
// argument itself when nothing matches.  `wildcard` points at its first
// typed "*" or "?".  Returns false when memory ran out.
bool expandPattern(ArgumentList* list, char* argument, const char* wildcard);

// Sorts items[first..] ascending by compareNoCase; names that differ only
// in letter case are ordered by their bytes.
void sortNewArguments(ArgumentList* list, size_t first);

// With a pattern, starts a search and returns the first matching name;
// without (null), the next one; null at the end.
const char* nextMatch(const char* pattern);

// The length of the directory part of a wildcard argument: the bytes up to
// and including the last separator before `wildcard`, 0 when there is
// none, or -1 when the argument is no path that can be searched (Windows: a
// ":" as that separator anywhere but at the second byte).  Windows
// separators are "\" (never as a trail byte), "/" and ":"; POSIX has "/".
ptrdiff_t wildcardPrefixLength(const char* argument, const char* wildcard,
                               PathStyle style);

// Byte comparison after folding "A"-"Z" onto "a"-"z".
int compareNoCase(const char* a, const char* b);

#endif  // PIXDIM_DRIVER_WILDCARD_H_
