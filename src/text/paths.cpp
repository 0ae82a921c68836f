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

bool isFitCut(const char* path, size_t index, PathStyle style) {
  if (path[index] == '/') return true;
  if (!isWindows(style)) return false;
  return path[index] == ':' || isWholeBackslash(path, index);
}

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

int32_t queryStoredForm(const char* path) {
  return queryFileAttributes(storedNameOfText(path).c_str());
}

// The part of `name` from `textStart` on, which follows a separator (or is
// the whole name), with the stored units that spell the same characters:
// separators are one character in both forms, so they pair up.
ShownName tailFrom(const ShownName& name, size_t textStart, PathStyle style) {
  size_t separators = 0;
  for (size_t index = 0; index < textStart; ++index)
    if (isFitCut(name.text, index, style)) ++separators;
  size_t storedStart = 0;
  for (size_t seen = 0; storedStart < name.storedLength && seen < separators;
       ++storedStart)
    if (isStoredSeparator(name.stored[storedStart])) ++seen;
  if (textStart >= name.textLength) storedStart = name.storedLength;
  ShownName tail = {name.stored + storedStart, name.storedLength - storedStart,
                    name.text + textStart, name.textLength - textStart, 0};
  tail.columns = nameColumns(tail.stored, tail.storedLength, tail.text,
                             tail.textLength);
  return tail;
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

ShownName fitShownName(const ShownName& name, int32_t width, PathStyle style) {
  if (width >= name.columns) return name;
  for (size_t index = 0; index < name.textLength; ++index) {
    if (!isFitCut(name.text, index, style)) continue;
    ShownName tail = tailFrom(name, index + 1, style);
    if (tail.columns <= width) return tail;
  }
  return tailFrom(name, static_cast<size_t>(baseNameOf(name.text, style) - name.text),
                  style);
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

char* realCaseName(const char* path, PathStyle style) {
  if (path == nullptr || *path == '\0') return nullptr;
  // The found name lives only until the search is closed: keep a copy.
  const NativeChar* found = findFirstEntry(storedNameOfText(path).c_str());
  char* storedName =
      found != nullptr
          ? duplicateString(textOfStoredName(found, storedLength(found)).c_str())
          : nullptr;
  closeEntrySearch();
  if (storedName == nullptr) return nullptr;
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
  free(storedName);
  return result;
}

void fitNameToWidth(char* destination, const char* path, int32_t width,
                    bool cutBaseName, PathStyle style) {
  int64_t length = static_cast<int64_t>(strlen(path));
  if (width >= length) {
    strcpy(destination, path);
    return;
  }
  for (int64_t index = length - 1 - width; index <= length; ++index) {
    if (isFitCut(path, static_cast<size_t>(index), style)) {
      strcpy(destination, path + index + 1);
      return;
    }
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

int32_t fileAttributes(const char* path, PathStyle style) {
  return fileAttributesWith(path, style, queryStoredForm);
}
