// The split of a wildcard argument into its directory part and the rest
// (wildcardPrefixLength) in both path styles, and the ordering of a run of
// expanded names (compareNoCase, sortNewArguments).
//
// Input: the argument up to the first zero byte; after it, names separated
// by line feeds for the sorting.

#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/wildcard.h"
#include "fuzz_support.h"
#include "text/text.h"

namespace {

constexpr size_t maxNames = 64;

bool isSeparator(const char* argument, size_t index, PathStyle style) {
  char byte = argument[index];
  if (style == PathStyle::posix) return byte == '/';
  return byte == '/' || byte == ':' ||
         (byte == '\\' && byteKindAt(argument, index) != ByteKind::trail);
}

void checkSplit(const std::string& argument, PathStyle style) {
  const char* text = argument.c_str();
  const char* wildcard = strpbrk(text, "*?");
  if (wildcard == nullptr) return;
  size_t wildcardIndex = static_cast<size_t>(wildcard - text);
  ptrdiff_t prefix = wildcardPrefixLength(text, wildcard, style);

  // The last separator before the wildcard, as the argument's characters
  // say, decides everything.
  ptrdiff_t last = -1;
  for (size_t index = 0; index < wildcardIndex; ++index)
    if (isSeparator(text, index, style)) last = static_cast<ptrdiff_t>(index);
  if (last < 0) {
    require(prefix == 0, "a directory part without a separator");
  } else if (style == PathStyle::windows && text[last] == ':' && last != 1) {
    require(prefix == -1, "a ':' after the drive taken for a separator");
  } else {
    require(prefix == last + 1, "the directory part ends elsewhere");
  }
}

int sign(int value) { return (value > 0) - (value < 0); }

void checkSorting(const std::string& text) {
  ArgumentList list;
  size_t start = 0;
  while (start <= text.size() && list.count < maxNames) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    char* name = duplicateString(text.substr(start, end - start).c_str());
    require(name != nullptr, "no memory");
    // The fuzz build is a POSIX one: a name's stored bytes are its text.
    require(appendArgument(&list, Argument{name, name, 0, false}), "no memory");
    start = end + 1;
  }
  for (size_t a = 0; a < list.count; ++a)
    for (size_t b = 0; b < list.count; ++b)
      require(sign(compareNoCase(list.items[a].text, list.items[b].text)) ==
                  -sign(compareNoCase(list.items[b].text, list.items[a].text)),
              "compareNoCase is not antisymmetric");
  sortNewArguments(&list, 0);
  for (size_t k = 1; k < list.count; ++k)
    require(compareNoCase(list.items[k - 1].text, list.items[k].text) <= 0,
            "sortNewArguments left names out of order");
  for (size_t k = 0; k < list.count; ++k)
    free(const_cast<char*>(list.items[k].text));
  free(list.items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string argument = textUpToZero(data, size);
  checkSplit(argument, PathStyle::windows);
  checkSplit(argument, PathStyle::posix);
  checkSorting(restAfterZero(data, size));
  return 0;
}
