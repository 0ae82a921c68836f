// The run's file list: directory arguments walked in place, then the names
// of a --files0-from list, all held once as Arguments that every pass
// walks.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/file_list.h"
#include "driver/names0.h"
#include "driver/tree.h"
#include "driver/wildcard.h"
#include "platform/directory.h"
#include "io/reader.h"
#include "pool/plan.h"
#include "settings/settings.h"

namespace {

constexpr char recursiveOption[] = "--recursive";
constexpr char namesFromOption[] = "--files0-from=";
constexpr size_t namesFromLength = sizeof namesFromOption - 1;

const char* const listUnopenedMessage = "ファイル名の一覧を開けません: %s";
const char* const listUnreadMessage = "ファイル名の一覧を読めません: %s";

// The vector a file list replaced, kept as main keeps the one the process
// started with (its option arguments are still the ones in use), and the
// new one, which lives as long: to the end of the process.
Argument* replacedVector = nullptr;
Argument* builtVector = nullptr;

[[noreturn]] void outOfMemory() { fatalStop("%s", outOfMemoryMessage); }

void append(ArgumentList* list, const Argument& argument) {
  if (!appendArgument(list, argument)) outOfMemory();
}

bool appendFound(void* context, const NativeChar* path, size_t length,
                 FoundKind kind) {
  Argument made;
  if (!newArgument(path, length, &made)) return false;
  made.note = kind == FoundKind::unreadableDirectory
                  ? ArgumentNote::unreadableDirectory
                  : ArgumentNote::none;
  return appendArgument(static_cast<ArgumentList*>(context), made);
}

std::string textOfName(const NativeChar* stored, size_t length) {
  return textOfStoredName(stored, length);
}

bool isDirectoryPath(const NativeChar* stored) {
  int32_t attributes = queryFileAttributes(stored);
  return attributes != -1 && (attributes & 0x10) != 0;
}

// Appends the walk of `root`, or the argument itself where it is no
// directory; true when it was walked.
bool appendWalkedOrItself(ArgumentList* list, const Argument& argument,
                          bool recursive) {
  if (!recursive || argument.option || argument.note != ArgumentNote::none ||
      !isDirectoryPath(argument.stored)) {
    append(list, argument);
    return false;
  }
  if (walkTree(argument.stored, walkThreadCount(), textOfName, appendFound, list) !=
      WalkResult::walked)
    outOfMemory();
  return true;
}

// Releases the two strings newArgument made (the text may be the stored
// bytes themselves).
void releaseArgument(const Argument& argument) {
  if (static_cast<const void*>(argument.text) !=
      static_cast<const void*>(argument.stored))
    free(const_cast<char*>(argument.text));
  free(const_cast<NativeChar*>(argument.stored));
}

struct ListedNames {
  ArgumentList* list;
  bool recursive;
};

bool appendListed(void* context, const char* bytes, size_t length) {
  ListedNames* names = static_cast<ListedNames*>(context);
  NativeString stored = storedNameOfListed(bytes, length);
  Argument made;
  if (!newArgument(stored.c_str(), stored.size(), &made)) return false;
  made.note = length == 0 ? ArgumentNote::emptyName : ArgumentNote::none;
  // A listed folder stands for its files alone.
  if (appendWalkedOrItself(names->list, made, names->recursive))
    releaseArgument(made);
  return true;
}

void appendListedNames(const FileListing& listing, ArgumentList* list) {
  const NativeChar* file = listFileOf(*listing.namesFrom);
  const char* fileText = listing.namesFrom->text + namesFromLength;
  ByteReader* reader = static_cast<ByteReader*>(malloc(sizeof(ByteReader)));
  if (reader == nullptr) outOfMemory();
  new (reader) ByteReader();
  bool standardInput = file[0] == '-' && file[1] == 0;
  if (standardInput ? !openStandardInputReader(reader)
                    : (openFileReader(file, reader), !readerIsOpen(reader)))
    fatalStop(listUnopenedMessage, fileText);
  ListedNames names = {list, listing.recursive};
  NameListResult result = readNameList(reader, appendListed, &names);
  closeReader(reader);
  free(reader);
  if (result == NameListResult::stopped) outOfMemory();
  if (result == NameListResult::readFailed) fatalStop(listUnreadMessage, fileText);
}

}  // namespace

bool takeFileListOption(const Argument& argument, FileListing* listing) {
  const char* text = argument.text;
  bool recursive = strcmp(text, recursiveOption) == 0;
  bool namesFrom = strncmp(text, namesFromOption, namesFromLength) == 0;
  if (!recursive && !namesFrom) return false;
  if (queryFileAttributes(argument.stored) != -1) return false;
  if (recursive) listing->recursive = true;
  if (namesFrom) listing->namesFrom = &argument;
  return true;
}

const NativeChar* listFileOf(const Argument& argument) {
  return argument.stored + namesFromLength;  // the option's units are ASCII
}

void buildFileList(const FileListing& listing, int* argumentCount,
                   Argument** arguments) {
  if (!listing.recursive && listing.namesFrom == nullptr) return;
  ArgumentList list;
  for (int index = 0; index < *argumentCount; ++index)
    appendWalkedOrItself(&list, (*arguments)[index],
                         listing.recursive && index > 0);
  if (listing.namesFrom != nullptr) appendListedNames(listing, &list);
  if (list.count > static_cast<size_t>(INT_MAX) - 1) outOfMemory();
  append(&list, Argument{nullptr, nullptr, 0, false});
  replacedVector = *arguments;
  *argumentCount = static_cast<int>(list.count - 1);
  *arguments = builtVector = list.items;
}
