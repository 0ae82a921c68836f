// The expansion of wildcard arguments: every argument that holds "*" or "?"
// is replaced by the sorted names of the directory entries that match it.
#ifndef PIXDIM_DRIVER_WILDCARD_H_
#define PIXDIM_DRIVER_WILDCARD_H_

#include <cstddef>

#include "platform/platform.h"

// Replaces every argument whose stored name holds "*" or "?" (and does not
// begin with "/" or a double quote) by the sorted names that match it; an
// argument that matches nothing stays.  The wildcards are those typed in
// the stored name: a "?" in the text that stands for a character code
// page 932 lacks is none.  Returns false when memory ran out.
bool expandWildcards(int* argumentCount, Argument** arguments);

// The argument list that the expansion builds, grown with realloc so that
// a shortage of memory is an answer, not an exception.
struct ArgumentList {
  Argument* items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
};

// Appends one argument (its strings taken over, not copied).  False when
// out of memory.
bool appendArgument(ArgumentList* list, const Argument& argument);

// Appends the matches of one wildcard argument, sorted, to `list`, or the
// argument itself when nothing matches.  `wildcard` is the index of its
// first "*" or "?" in the stored name.  Returns false when memory ran out.
bool expandPattern(ArgumentList* list, const Argument& argument,
                   size_t wildcard);

// Sorts items[first..] ascending by compareNoCase of their texts; names
// whose texts differ only in letter case are ordered by the text's bytes,
// and names of the same text by their stored units.
void sortNewArguments(ArgumentList* list, size_t first);

// With a pattern, starts a search and returns the first matching name;
// without (null), the next one; null at the end.
const NativeChar* nextMatch(const NativeChar* pattern);

// The length of the directory part of a wildcard argument: the units up to
// and including the last separator before `wildcard`, 0 when there is
// none, or -1 when the argument is no path that can be searched (Windows: a
// ":" as that separator anywhere but at the second unit).  Windows
// separators are "\" (in code page 932 text never as a trail byte), "/"
// and ":"; POSIX has "/".
ptrdiff_t wildcardPrefixLength(const char* argument, const char* wildcard,
                               PathStyle style);
ptrdiff_t wildcardPrefixLength(const wchar_t* argument,
                               const wchar_t* wildcard, PathStyle style);

// ---- The order of names, which the walk of folders shares ----------------

// Byte comparison after folding "A"-"Z" onto "a"-"z".
int compareNoCase(const char* a, const char* b);

// The same over the units of stored names, compared unsigned ("A"-"Z" are
// the only units folded).
int compareStoredNoCase(const NativeChar* a, const NativeChar* b);

// Whether the name of text `textA` and stored name `storedA` sorts before
// the other: compareNoCase of the texts; texts that differ only in letter
// case by their bytes; names of the same text (they differ in characters
// code page 932 lacks) by their stored units.
bool nameBefore(const char* textA, const NativeChar* storedA, const char* textB,
                const NativeChar* storedB);

// The order of stored names alone, for threads that cannot make texts:
// compareStoredNoCase, then the stored units.  Where the names are ASCII it
// is nameBefore's.
bool storedNameBefore(const NativeChar* a, const NativeChar* b);

#endif  // PIXDIM_DRIVER_WILDCARD_H_
