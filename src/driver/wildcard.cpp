// The expansion of wildcard arguments: every argument that holds "*" or "?"
// is replaced, in place, by the sorted names of the directory entries that
// match it, before the program flow sees the argument vector.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <type_traits>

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

bool isSeparatorAt(const wchar_t* argument, size_t index, PathStyle style) {
  wchar_t unit = argument[index];
  if (style == PathStyle::posix) return unit == L'/';
  return unit == L'/' || unit == L':' || unit == L'\\';
}

template <typename Unit>
ptrdiff_t prefixLength(const Unit* argument, const Unit* wildcard,
                       PathStyle style) {
  for (size_t index = static_cast<size_t>(wildcard - argument); index > 0;
       --index) {
    if (!isSeparatorAt(argument, index - 1, style)) continue;
    if (argument[index - 1] == ':' && index - 1 != 1) return -1;
    return static_cast<ptrdiff_t>(index);
  }
  return 0;
}

bool ensureCapacity(ArgumentList* list, size_t needed) {
  if (needed <= list->capacity) return true;
  size_t capacity = list->capacity == 0 ? initialCapacity : list->capacity;
  while (capacity < needed) {
    if (capacity > static_cast<size_t>(-1) / 2 / sizeof(Argument)) return false;
    capacity *= 2;
  }
  void* grown = realloc(list->items, capacity * sizeof(Argument));
  if (grown == nullptr) return false;
  list->items = static_cast<Argument*>(grown);
  list->capacity = capacity;
  return true;
}

// A new argument of the first `prefixLength` units of `prefix` followed by
// `name`; false when memory is short.
bool joinPrefixAndName(const NativeChar* prefix, size_t prefixLength,
                       const NativeChar* name, Argument* joined) {
  NativeString path(prefix, prefixLength);
  path += name;
  return newArgument(path.c_str(), path.size(), joined);
}

bool isDotEntry(const NativeChar* name) {
  return name[0] == '.' &&
         (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Appends every match of `argument` with its directory prefix.  False when
// memory ran out.
bool appendMatches(ArgumentList* list, const Argument& argument,
                   size_t prefixLength) {
  for (const NativeChar* name = nextMatch(argument.stored); name != nullptr;
       name = nextMatch(nullptr)) {
    if (isDotEntry(name)) continue;
    Argument entry;
    if (!joinPrefixAndName(argument.stored, prefixLength, name, &entry) ||
        !appendArgument(list, entry)) {
      closeEntrySearch();
      return false;
    }
  }
  return true;
}

// An argument that begins with "/" is an option and is never expanded,
// unless the platform takes it for a path (a POSIX absolute path).
bool isOptionLike(const Argument& argument) {
  return argument.text[0] == '/' && !argumentNamesPath(argument.stored);
}

// The index of the first "*" or "?" typed in the stored name, or -1.
ptrdiff_t firstWildcard(const NativeChar* stored) {
  for (size_t index = 0; stored[index] != '\0'; ++index)
    if (stored[index] == '*' || stored[index] == '?')
      return static_cast<ptrdiff_t>(index);
  return -1;
}

bool lowerName(const Argument& a, const Argument& b) {
  return nameBefore(a.text, a.stored, b.text, b.stored);
}

template <typename Unit>
int compareUnits(const Unit* a, const Unit* b, bool folded) {
  using Value = std::make_unsigned_t<Unit>;
  auto fold = [folded](Value unit) {
    return folded && unit <= 0xFF
               ? static_cast<Value>(asciiLowerCase(static_cast<unsigned char>(unit)))
               : unit;
  };
  for (;; ++a, ++b) {
    Value left = fold(static_cast<Value>(*a)), right = fold(static_cast<Value>(*b));
    if (left != right) return left < right ? -1 : 1;
    if (left == 0) return 0;
  }
}

}  // namespace

int compareNoCase(const char* a, const char* b) {
  return compareUnits(a, b, true);
}

int compareStoredNoCase(const NativeChar* a, const NativeChar* b) {
  return compareUnits(a, b, true);
}

bool nameBefore(const char* textA, const NativeChar* storedA, const char* textB,
                const NativeChar* storedB) {
  int order = compareNoCase(textA, textB);
  if (order == 0) order = compareUnits(textA, textB, false);
  if (order == 0) order = compareUnits(storedA, storedB, false);
  return order < 0;
}

bool storedNameBefore(const NativeChar* a, const NativeChar* b) {
  int order = compareStoredNoCase(a, b);
  if (order == 0) order = compareUnits(a, b, false);
  return order < 0;
}

bool appendArgument(ArgumentList* list, const Argument& argument) {
  if (!ensureCapacity(list, list->count + 1)) return false;
  list->items[list->count++] = argument;
  return true;
}

void sortNewArguments(ArgumentList* list, size_t first) {
  if (first >= list->count) return;
  std::sort(list->items + first, list->items + list->count, lowerName);
}

const NativeChar* nextMatch(const NativeChar* pattern) {
  return pattern != nullptr ? findFirstEntry(pattern) : findNextEntry();
}

ptrdiff_t wildcardPrefixLength(const char* argument, const char* wildcard,
                               PathStyle style) {
  return prefixLength(argument, wildcard, style);
}

ptrdiff_t wildcardPrefixLength(const wchar_t* argument,
                               const wchar_t* wildcard, PathStyle style) {
  return prefixLength(argument, wildcard, style);
}

bool expandPattern(ArgumentList* list, const Argument& argument,
                   size_t wildcard) {
  ptrdiff_t prefix = wildcardPrefixLength(
      argument.stored, argument.stored + wildcard, nativePathStyle);
  if (prefix < 0) return appendArgument(list, argument);
  size_t first = list->count;
  if (!appendMatches(list, argument, static_cast<size_t>(prefix)))
    return false;
  if (list->count == first) return appendArgument(list, argument);
  sortNewArguments(list, first);
  return true;
}

bool expandWildcards(int* argumentCount, Argument** arguments) {
  ArgumentList list;
  bool enough = true;
  for (int index = 0; enough && index < *argumentCount; ++index) {
    const Argument& argument = (*arguments)[index];
    ptrdiff_t wildcard = firstWildcard(argument.stored);
    if (wildcard < 0 || argument.text[0] == '"' || isOptionLike(argument))
      enough = appendArgument(&list, argument);
    else
      enough = expandPattern(&list, argument, static_cast<size_t>(wildcard));
  }
  // The vector ends in an empty entry, as the one the process started
  // with.  On failure the names already made are left: the process ends
  // at once.
  if (!enough || !ensureCapacity(&list, list.count + 1) ||
      list.count > static_cast<size_t>(INT_MAX)) {
    free(list.items);
    return false;
  }
  list.items[list.count] = Argument{nullptr, nullptr, 0, false};
  *argumentCount = static_cast<int>(list.count);
  *arguments = list.items;
  return true;
}
