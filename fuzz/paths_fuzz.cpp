// The path helpers over any paths, in both styles, each writing into a
// heap block of exactly the size its contract names, so that one byte
// past it is caught: fitNameToWidth (length + 1), joinPath (directory +
// name + 2), replaceExtension (path + "." + extension + 1); and what their
// results must be: a tail of the path, within the width, starting at the
// right place.
//
// Input: a flag byte (bit 0 the Windows style, bit 1 cutBaseName), two
// bytes of a signed 16-bit width, then the path; after a zero byte a name
// to join (and to use as an extension).

#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "text/text.h"

namespace {

char* block(size_t size) {
  char* memory = static_cast<char*>(malloc(size));
  require(memory != nullptr, "no memory");
  return memory;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void checkFit(const std::string& path, int32_t width, bool cutBaseName,
              PathStyle style) {
  char* fitted = block(path.size() + 1);
  fitNameToWidth(fitted, path.c_str(), width, cutBaseName, style);
  std::string result(fitted);
  free(fitted);
  int64_t length = static_cast<int64_t>(path.size());
  if (width >= length) {
    require(result == path, "fitNameToWidth: a path that fits was changed");
    return;
  }
  std::string baseName = baseNameOf(path.c_str(), style);
  if (cutBaseName) {
    require(static_cast<int64_t>(result.size()) <= (width > 0 ? width : 0),
            "fitNameToWidth: wider than the width with cutBaseName");
    require(endsWith(path, result) || baseName.compare(0, result.size(), result) == 0,
            "fitNameToWidth: neither a tail nor the base name's start");
  } else {
    require(endsWith(path, result), "fitNameToWidth: not a tail of the path");
    require(static_cast<int64_t>(result.size()) <= width || result == baseName,
            "fitNameToWidth: too wide and not the base name");
  }
}

void checkBaseName(const std::string& path, PathStyle style) {
  const char* text = path.c_str();
  const char* base = baseNameOf(text, style);
  require(base >= text && base <= text + path.size(),
          "baseNameOf: outside the path");
  if (style == PathStyle::posix)
    require(strchr(base, '/') == nullptr, "baseNameOf: a '/' in the name");
}

void checkJoin(const std::string& directory, const std::string& name,
               PathStyle style) {
  char* joined = block(directory.size() + name.size() + 2);
  joinPath(joined, directory.c_str(), name.c_str(), style);
  std::string result(joined);
  free(joined);
  require(result.compare(0, directory.size(), directory) == 0,
          "joinPath: the directory part is not kept");
  require(endsWith(result, name), "joinPath: the name is not at the end");
  require(result.size() <= directory.size() + name.size() + 1,
          "joinPath: more than one separator added");
}

void checkDirectoryAndExtension(const std::string& path,
                                const std::string& extension,
                                PathStyle style) {
  char* directory = block(path.size() + 1);
  memcpy(directory, path.c_str(), path.size() + 1);
  directoryPart(directory, style);
  require(path.compare(0, strlen(directory), directory) == 0,
          "directoryPart: not a start of the path");
  free(directory);

  const char* dot = extensionOf(path.c_str(), style);
  require(dot == nullptr || (dot > path.c_str() && dot[-1] == '.'),
          "extensionOf: not after a dot");
  char* renamed = block(path.size() + 1 + extension.size() + 1);
  memcpy(renamed, path.c_str(), path.size() + 1);
  replaceExtension(renamed, extension.c_str(), style);
  require(endsWith(renamed, extension), "replaceExtension: no new extension");
  free(renamed);
}

// A file system that answers only for paths without a final "\": volumes.
int32_t volumesOnly(const char* path) {
  size_t length = strlen(path);
  return length > 0 && path[length - 1] == '\\' ? -1 : 0x28;
}

void checkText(const std::string& path) {
  const char* text = path.c_str();
  for (unsigned char value : {'\\', '/', '.'}) {
    const char* first = findCharDbcs(text, value);
    const char* last = findLastCharDbcs(text, value);
    if (first != nullptr)
      require(byteKindAt(text, static_cast<size_t>(first - text)) !=
                  ByteKind::trail,
              "findCharDbcs: a trail byte matched");
    if (last != nullptr)
      require(first != nullptr && last >= first,
              "findLastCharDbcs: before the first match");
  }
  fileAttributesWith(text, PathStyle::windows, volumesOnly);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  PathStyle style = (data[0] & 1) ? PathStyle::windows : PathStyle::posix;
  bool cutBaseName = (data[0] & 2) != 0;
  int32_t width = static_cast<int16_t>(data[1] << 8 | data[2]);
  std::string path = textUpToZero(data + 3, size - 3);
  std::string rest = restAfterZero(data + 3, size - 3);
  std::string name = rest.substr(0, rest.find('\0'));

  checkFit(path, width, cutBaseName, style);
  checkBaseName(path, style);
  checkJoin(path, name, style);
  checkDirectoryAndExtension(path, name, style);
  checkText(path);
  return 0;
}
