// The expansion of wildcard arguments: every argument that holds "*" or "?"
// is replaced, in place, by the sorted names of the directory entries that
// match it, before the program flow sees the argument vector.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "driver/wildcard.h"
#include "platform/platform.h"
#include "text/text.h"

namespace {

constexpr size_t initialCapacity = 16;

bool isSeparatorAt(const char* argument, size_t index, PathStyle style) {
  char byte = argument[index];
  if (style == PathStyle::posix) return byte == '/';
  if (byte == '/' || byte == ':') return true;
  return byte == '\\' && byteKindAt(argument, index) != ByteKind::trail;
}

bool ensureCapacity(ArgumentList* list, size_t needed) {
  if (needed <= list->capacity) return true;
  size_t capacity = list->capacity == 0 ? initialCapacity : list->capacity;
  while (capacity < needed) {
    if (capacity > static_cast<size_t>(-1) / 2 / sizeof(char*)) return false;
    capacity *= 2;
  }
  void* grown = realloc(list->items, capacity * sizeof(char*));
  if (grown == nullptr) return false;
  list->items = static_cast<char**>(grown);
  list->capacity = capacity;
  return true;
}

// A new heap string of the first `prefixLength` bytes of `prefix` followed
// by `name`; null when memory is short.
char* joinPrefixAndName(const char* prefix, size_t prefixLength,
                        const char* name) {
  size_t nameLength = strlen(name);
  char* joined = static_cast<char*>(malloc(prefixLength + nameLength + 1));
  if (joined == nullptr) return nullptr;
  memcpy(joined, prefix, prefixLength);
  memcpy(joined + prefixLength, name, nameLength + 1);
  return joined;
}

bool isDotEntry(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Appends every match of `argument` with its directory prefix.  False when
// memory ran out.
bool appendMatches(ArgumentList* list, char* argument, size_t prefixLength) {
  for (const char* name = nextMatch(argument); name != nullptr;
       name = nextMatch(nullptr)) {
    if (isDotEntry(name)) continue;
    char* entry = joinPrefixAndName(argument, prefixLength, name);
    if (entry == nullptr || !appendArgument(list, entry)) {
      free(entry);
      closeEntrySearch();
      return false;
    }
  }
  return true;
}

// An argument that begins with "/" is an option and is never expanded,
// unless the platform takes it for a path (a POSIX absolute path).
bool isOptionLike(const char* argument) {
  return argument[0] == '/' && !argumentNamesPath(argument);
}

// The first "*" or "?" of an argument that was typed as a wildcard, or
// null: a "?" that stands for a character code page 932 lacks is none.
const char* firstTypedWildcard(const char* argument) {
  for (const char* at = strpbrk(argument, "*?"); at != nullptr;
       at = strpbrk(at + 1, "*?"))
    if (isTypedWildcard(argument, static_cast<size_t>(at - argument))) return at;
  return nullptr;
}

bool lowerName(const char* a, const char* b) {
  int order = compareNoCase(a, b);
  if (order != 0) return order < 0;
  return strcmp(a, b) < 0;  // names that differ only in letter case
}

}  // namespace

int compareNoCase(const char* a, const char* b) {
  const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
  for (;; ++left, ++right) {
    int difference = asciiLowerCase(*left) - asciiLowerCase(*right);
    if (difference != 0 || *left == '\0') return difference;
  }
}

bool appendArgument(ArgumentList* list, char* text) {
  if (!ensureCapacity(list, list->count + 1)) return false;
  list->items[list->count++] = text;
  return true;
}

void sortNewArguments(ArgumentList* list, size_t first) {
  if (first >= list->count) return;
  std::sort(list->items + first, list->items + list->count, lowerName);
}

const char* nextMatch(const char* pattern) {
  return pattern != nullptr ? findFirstEntry(pattern) : findNextEntry();
}

ptrdiff_t wildcardPrefixLength(const char* argument, const char* wildcard,
                               PathStyle style) {
  for (size_t index = static_cast<size_t>(wildcard - argument); index > 0;
       --index) {
    if (!isSeparatorAt(argument, index - 1, style)) continue;
    if (argument[index - 1] == ':' && index - 1 != 1) return -1;
    return static_cast<ptrdiff_t>(index);
  }
  return 0;
}

bool expandPattern(ArgumentList* list, char* argument, const char* wildcard) {
  ptrdiff_t prefixLength =
      wildcardPrefixLength(argument, wildcard, nativePathStyle);
  if (prefixLength < 0) return appendArgument(list, argument);
  size_t first = list->count;
  if (!appendMatches(list, argument, static_cast<size_t>(prefixLength)))
    return false;
  if (list->count == first) return appendArgument(list, argument);
  sortNewArguments(list, first);
  return true;
}

bool expandWildcards(int* argumentCount, char*** arguments) {
  ArgumentList list;
  bool enough = true;
  for (int index = 0; enough && index < *argumentCount; ++index) {
    char* argument = (*arguments)[index];
    const char* wildcard = firstTypedWildcard(argument);
    if (argument[0] == '"' || isOptionLike(argument) || wildcard == nullptr)
      enough = appendArgument(&list, argument);
    else
      enough = expandPattern(&list, argument, wildcard);
  }
  // The vector ends in a null entry, as the one the process started with.
  // On failure the names already made are left: the process ends at once.
  if (!enough || !ensureCapacity(&list, list.count + 1) ||
      list.count > static_cast<size_t>(INT_MAX)) {
    free(list.items);
    return false;
  }
  list.items[list.count] = nullptr;
  *argumentCount = static_cast<int>(list.count);
  *arguments = list.items;
  return true;
}
