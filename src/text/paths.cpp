// Path operations on Shift-JIS paths, in the Windows or the POSIX style.
//
// A Windows "\" counts as a separator only as a whole character, never as
// the trail byte 0x5C of a double-byte character.  "/", ":" and "." never
// occur inside a double-byte character, so plain byte searches find them.

#include <cstdlib>
#include <cstring>

#include "text/text.h"

namespace {

constexpr int32_t attributesUnknown = -1;
constexpr int32_t attributeVolume = 0x08;
constexpr int32_t attributeDirectory = 0x10;
constexpr int32_t attributeArchive = 0x20;
constexpr int32_t attributeNormal = 0x80;

bool isWindows(PathStyle style) { return style == PathStyle::windows; }

bool isWholeBackslash(const char* path, size_t index) {
  return path[index] == '\\' && byteKindAt(path, index) != ByteKind::trail;
}

bool hasDrive(const char* path) { return path[0] != '\0' && path[1] == ':'; }

bool beginsWithTwoBackslashes(const char* path) {
  return path[0] == '\\' && path[1] == '\\';
}

// The cuts of a path where a tail may begin after them, found in one walk
// from the start: "/" and, in the Windows style, ":" and a "\" that is no
// trail byte.  The walk keeps the byte kind as byteKindAt finds it, so the
// whole path costs one pass however many cuts it has.
struct CutScan {
  const char* text;
  size_t length;
  PathStyle style;
  size_t index = 0;
  ByteKind kind = ByteKind::single;

  // The next cut from `index` on, or `length` when there is none.
  size_t next() {
    for (; index < length; ++index) {
      unsigned char byte = static_cast<unsigned char>(text[index]);
      if (kind == ByteKind::lead)
        kind = isTrailByte(byte) ? ByteKind::trail : ByteKind::single;
      else
        kind = isLeadByte(byte) ? ByteKind::lead : ByteKind::single;
      if (byte == '/' || (isWindows(style) &&
                          (byte == ':' || (byte == '\\' && kind != ByteKind::trail))))
        return index++;
    }
    return length;
  }
};

// "\\server" and "\\server\share" (with or without a final "\") name a
// server or a share, not a file in it.
bool isServerOrShare(const char* path) {
  if (!beginsWithTwoBackslashes(path)) return false;
  const char* afterServer = findCharDbcs(path + 2, '\\');
  return afterServer == nullptr ||
         findCharDbcs(afterServer + 1, '\\') == nullptr;
}

const char* windowsBaseName(const char* path) {
  if (isServerOrShare(path)) return path + strlen(path);
  const char* backslash = findLastCharDbcs(path, '\\');
  const char* slash = strrchr(path, '/');
  if (slash != nullptr && (backslash == nullptr || backslash < slash))
    return slash + 1;
  if (backslash != nullptr) return backslash + 1;
  if (hasDrive(path)) return path + 2;
  return path;
}

// A share root written with a final "\" ("\\server\share\") that the file
// system does not answer: its attributes are those of the path without
// the final "\", with a volume reading as a directory.
int32_t shareRootAttributes(const char* path, AttributeQuery query) {
  if (!endsAsShareRoot(path)) return attributesUnknown;
  size_t length = strlen(path);
  char* withoutFinal = static_cast<char*>(malloc(length));
  if (withoutFinal == nullptr) return attributesUnknown;
  copyBounded(withoutFinal, path, length - 1);
  int32_t attributes = query(withoutFinal);
  free(withoutFinal);
  return shareRootReading(attributes);
}

// The stored units that follow the same number of separators as the text
// up to `textEnd` holds cuts: separators are one character in both forms,
// so they pair up.
size_t storedStartAfterCuts(const ShownName& name, size_t textEnd,
                            PathStyle style) {
  if (textEnd >= name.textLength) return name.storedLength;
  CutScan cuts{name.text, textEnd, style};
  size_t storedStart = 0;
  while (cuts.next() < textEnd) {
    while (storedStart < name.storedLength &&
           !isStoredSeparator(name.stored[storedStart], style))
      ++storedStart;
    if (storedStart < name.storedLength) ++storedStart;
  }
  return storedStart;
}

ShownName partFrom(const ShownName& name, size_t textStart, size_t storedStart) {
  if (textStart >= name.textLength) storedStart = name.storedLength;
  return {name.stored + storedStart, name.storedLength - storedStart,
          name.text + textStart, name.textLength - textStart, 0};
}

}  // namespace

bool endsAsShareRoot(const char* path) {
  size_t length = strlen(path);
  return length > 2 && beginsWithTwoBackslashes(path) &&
         isWholeBackslash(path, length - 1);
}

int32_t shareRootReading(int32_t attributes) {
  if (attributes != attributesUnknown && (attributes & attributeVolume) != 0)
    attributes = (attributes & ~(attributeVolume | attributeArchive)) |
                 attributeDirectory;
  return attributes;
}

ShownName fitShownName(const ShownName& name, int32_t width,
                       NameColumns columns, PathStyle style) {
  if (width >= name.columns) return name;
  // Each cut moves the tail past one more component, whose columns it
  // loses: a character's columns do not depend on its neighbours, and a
  // separator is one character in both forms.
  CutScan cuts{name.text, name.textLength, style};
  ShownName tail = name;
  for (size_t cut; (cut = cuts.next()) < name.textLength;) {
    size_t storedCut = static_cast<size_t>(tail.stored - name.stored);
    while (storedCut < name.storedLength &&
           !isStoredSeparator(name.stored[storedCut], style))
      ++storedCut;
    if (storedCut < name.storedLength) ++storedCut;
    ShownName next = partFrom(name, cut + 1, storedCut);
    int32_t passed = columns(
        tail.stored, static_cast<size_t>(next.stored - tail.stored), tail.text,
        static_cast<size_t>(next.text - tail.text));
    next.columns = tail.columns - passed;
    tail = next;
    if (tail.columns <= width) return tail;
  }
  size_t baseStart =
      static_cast<size_t>(baseNameOf(name.text, style) - name.text);
  ShownName base =
      partFrom(name, baseStart, storedStartAfterCuts(name, baseStart, style));
  base.columns =
      columns(base.stored, base.storedLength, base.text, base.textLength);
  return base;
}

const char* extensionOf(const char* path, PathStyle style) {
  const char* dot = strrchr(path, '.');
  if (dot == nullptr) return nullptr;
  // The dot is a character boundary, so a search from it sees characters.
  const char* separatorAfter =
      isWindows(style) ? findCharDbcs(dot + 1, '\\') : strchr(dot + 1, '/');
  return separatorAfter == nullptr ? dot + 1 : nullptr;
}

char* replaceExtension(char* path, const char* extension, PathStyle style) {
  if (const char* oldExtension = extensionOf(path, style)) {
    strcpy(path + (oldExtension - path), extension);
  } else {
    strcat(path, ".");
    strcat(path, extension);
  }
  return path;
}

char* directoryPart(char* path, PathStyle style) {
  char* separator = strrchr(path, '/');
  if (isWindows(style)) {
    // Windows takes "/" for a separator too, as the name fitting and the
    // base name do; without it, dir/a.jpg would lose its directory.
    char* backslash = findLastCharDbcs(path, '\\');
    if (backslash != nullptr && (separator == nullptr || backslash > separator))
      separator = backslash;
  }
  if (separator != nullptr) {
    separator[1] = '\0';
    return path;
  }
  if (isWindows(style) && hasDrive(path)) {
    path[2] = '\0';
    return path;
  }
  path[0] = '\0';
  return nullptr;
}

char* joinPath(char* destination, const char* directory, const char* name,
               PathStyle style) {
  strcpy(destination, directory);
  size_t length = strlen(directory);
  if (length > 0) {
    size_t last = length - 1;
    bool endsInSeparator =
        directory[last] == '/' ||
        (isWindows(style) &&
         (directory[last] == ':' || isWholeBackslash(directory, last)));
    if (!endsInSeparator) strcat(destination, isWindows(style) ? "\\" : "/");
  }
  strcat(destination, name);
  return destination;
}

const char* baseNameOf(const char* path, PathStyle style) {
  if (isWindows(style)) return windowsBaseName(path);
  const char* slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

char* realCaseName(const char* path, StoredSpelling spelling,
                   PathStyle style) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::string found;
  if (!spelling(path, &found)) return nullptr;
  const char* storedName = found.c_str();
  char* result =
      static_cast<char*>(malloc(strlen(path) + strlen(storedName) + 2));
  char* directory = duplicateString(path);
  if (result != nullptr && directory != nullptr) {
    directoryPart(directory, style);
    joinPath(result, directory, storedName, style);
  } else {
    free(result);
    result = nullptr;
  }
  free(directory);
  return result;
}

void fitNameToWidth(char* destination, const char* path, int32_t width,
                    bool cutBaseName, PathStyle style) {
  int64_t length = static_cast<int64_t>(strlen(path));
  if (width >= length) {
    strcpy(destination, path);
    return;
  }
  // The first cut from length - 1 - width on.
  size_t from = static_cast<size_t>(length - 1 - width);
  CutScan cuts{path, static_cast<size_t>(length), style};
  for (size_t cut; (cut = cuts.next()) < static_cast<size_t>(length);) {
    if (cut < from) continue;
    strcpy(destination, path + cut + 1);
    return;
  }
  const char* baseName = baseNameOf(path, style);
  if (!cutBaseName) {
    strcpy(destination, baseName);
    return;
  }
  // A negative width keeps nothing rather than wrapping to a huge count.
  copyBounded(destination, baseName,
              width > 0 ? static_cast<size_t>(width) : 0);
}

int32_t fileAttributesWith(const char* path, PathStyle style,
                           AttributeQuery query) {
  if (path == nullptr) return attributesUnknown;
  int32_t attributes = query(path);
  if (attributes == 0) return attributeNormal;
  if (attributes != attributesUnknown || !isWindows(style) || *path == '\0')
    return attributes;
  return shareRootAttributes(path, query);
}

bool nextSearchDirectory(const char** list, std::string* directory) {
  const char* at = *list;
  if (at == nullptr || *at == '\0') return false;
  const char* end = strchr(at, ':');
  directory->assign(at, end ? static_cast<size_t>(end - at) : strlen(at));
  if (directory->empty()) *directory = ".";
  *list = end ? end + 1 : nullptr;
  return true;
}

bool absoluteArgumentNamesPath(const char* argument,
                               RootDirectoryQuery isRootDirectory,
                               ExistenceQuery exists) {
  if (argument[0] != '/') return false;
  const char* secondSlash = strchr(argument + 1, '/');
  if (secondSlash != nullptr && secondSlash != argument + 1 &&
      isRootDirectory(std::string(
          argument, static_cast<size_t>(secondSlash - argument))))
    return true;
  return exists(argument);
}

const char* environmentEntryValue(const char* const* entries, const char* name) {
  size_t length = strlen(name);
  const char* folded = nullptr;
  for (const char* const* entry = entries; entry != nullptr && *entry != nullptr;
       ++entry) {
    const char* at = *entry;
    bool exact = true;
    size_t index = 0;
    for (; index < length && at[index] != '\0'; ++index) {
      if (at[index] == name[index]) continue;
      if (asciiLowerCase(static_cast<unsigned char>(at[index])) !=
          asciiLowerCase(static_cast<unsigned char>(name[index])))
        break;
      exact = false;
    }
    if (index < length || at[index] != '=') continue;
    if (exact) return at + length + 1;
    if (folded == nullptr) folded = at + length + 1;
  }
  return folded;
}

bool splitSearchPattern(const char* pattern, std::string* directory,
                        std::string* namePattern) {
  const char* slash = strrchr(pattern, '/');
  if (slash != nullptr)
    directory->assign(pattern, static_cast<size_t>(slash - pattern) + 1);
  else
    directory->assign("./");
  namePattern->assign(slash != nullptr ? slash + 1 : pattern);
  return namePattern->find_first_of("*?") != std::string::npos;
}
