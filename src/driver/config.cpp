// The configuration files, beside the program and the user's own: the
// program's own path, the line reader, the expansion of environment variables, applying the option
// lines and listing them for the help screen.

#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/config.h"
#include "driver/options.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text.h"

// Turns configuration files into option calls or a printed list. Bytes pass from openConfigText
// through readConfigChar, which unifies line ends, and readConfigLine, which strips comments and
// outer white space, to nextConfigLine, which checks the line ends and expands variables. Applying
// and listing both drive this chain through a ConfigReader: open it, take the buffers, set the
// name limit, read until the status is not lineRead, close it, and only then report a fault. The
// two function pointers here supply variable values and the user's path.
const char* (*configEnvironment)(const char* name) = environmentValue;
bool (*configUserPath)(StoredPath* path) = userConfigPath;

namespace {

constexpr size_t lineBufferSize = 10241;   // 10240 bytes of text
constexpr size_t applyWorkSize = 1025;     // "%", 1022 name bytes, "%", 0
constexpr size_t listWorkSize = 1024;      // "%", 1021 name bytes, "%", 0
// extractBetween accepts names shorter than this limit, so 1022 bytes at most; two percent signs
// and the zero byte then fill the 1025 bytes of applyWorkSize exactly. The listing pair follows
// the same sum with 1021.
constexpr size_t applyNameLimit = 1023;
constexpr size_t listNameLimit = 1022;

const char* const forbiddenByteMessage =
    "設定ファイル\"%s\"が異常です。%lu行目にバイナリ・データを検出しました。";
const char* const mixedLineEndsMessage =
    "設定ファイル\"%s\"が異常です。%lu行目に異なる改行コードを検出しました。";
const char* const noConfigFileMessage = "設定ファイルが存在しません。\n";

// Outside 0 to 255, so it cannot be mistaken for a byte of the file.
constexpr int endOfStream = -1;
constexpr int lineFeed = 0x0A;
constexpr int endOfFileMark = 0x1A;

// 0x1A gets here only when more bytes follow it, because readConfigChar turns a final one into the
// end of the file.
bool isForbiddenByte(int byte) {
  return (byte >= 0x01 && byte <= 0x06) || (byte >= 0x0E && byte <= 0x1A) ||
         (byte >= 0x1C && byte <= 0x1F) || byte == 0x7F || byte == 0xFF;
}

// Line feed and carriage return never get here: they end the line first.
bool isLineSpace(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f';
}

// A mark counts anywhere in a line, as there is no quoting. In code page 932 the second byte of a
// character is 0x40 or higher, so it cannot look like either mark.
bool isCommentMark(int byte) { return byte == '#' || byte == ';'; }

bool endsLine(int character) {
  return character == lineFeed || character == endOfStream;
}

// One pass over the lines of an open configuration file.
struct ConfigReader {
  // May read straight out of the text member below, so the two must live equally long.
  ByteReader file;
  std::string text;  // the file converted to the program's text, if it was
  char* line = nullptr;
  char* work = nullptr;
  size_t nameLimit = 0;
  // Counts every line read, empty and comment lines included, so that messages name the line as an
  // editor shows it.
  unsigned long lineNumber = 0;
  LineEnd fileLineEnd = 0;  // 0 until the first line end of the file
  // Keeps its value when the last line has no line end, so such a line does not count as mixed.
  LineEnd lineEnd = 0;
};

// Call this once the file is open. fatalStop ends the process, so the first buffer is freed before
// it when the second cannot be had.
void takeBuffers(ConfigReader* reader, size_t workSize) {
  reader->line = static_cast<char*>(malloc(lineBufferSize));
  if (reader->line == nullptr) fatalStop("%s", outOfMemoryMessage);
  reader->work = static_cast<char*>(malloc(workSize));
  if (reader->work == nullptr) {
    free(reader->line);
    fatalStop("%s", outOfMemoryMessage);
  }
}

void closeConfigReader(ConfigReader* reader) {
  free(reader->line);
  free(reader->work);
  closeReader(&reader->file);
}

// Opens the file at `path`; false when there is none to read.
bool openConfigReader(ConfigReader* reader, const StoredPath& path) {
  return openConfigText(path.stored.c_str(), &reader->file, &reader->text);
}

// Reads up to the next non-empty line and expands its variables.
ConfigLineStatus nextConfigLine(ConfigReader* reader) {
  for (;;) {
    ++reader->lineNumber;
    ConfigLineStatus status = readConfigLine(reader->line, lineBufferSize,
                                             &reader->file, &reader->lineEnd);
    if (status != lineRead) return status;
    // Compared before empty lines are skipped, so they count too: after a first line ending in
    // 0x0D0A, a second one ending in 0x0A gives mixedLineEnds with line number 2.
    if (reader->fileLineEnd != 0 && reader->lineEnd != 0 &&
        reader->lineEnd != reader->fileLineEnd)
      return mixedLineEnds;
    if (reader->lineEnd != 0) reader->fileLineEnd = reader->lineEnd;
    if (reader->line[0] == '\0') continue;
    // Expansion can leave the line empty, for example when it held only an unset variable. It is
    // still returned as lineRead, and isOptionLine turns it away.
    expandVariables(reader->line, lineBufferSize, reader->work,
                    reader->nameLimit);
    return lineRead;
  }
}

// Returns quietly for endOfFile, the normal end of the reading loop.
void stopOnFault(ConfigLineStatus status, const StoredPath& configPath,
                 unsigned long lineNumber) {
  if (status == forbiddenByte)
    fatalStop(forbiddenByteMessage, configPath.text.c_str(), lineNumber);
  if (status == mixedLineEnds)
    fatalStop(mixedLineEndsMessage, configPath.text.c_str(), lineNumber);
}

bool isOptionLine(const char* line, char switchChar) {
  // The switch character can be zero after a "switch" line that names none; without the first test
  // an empty line would then match it.
  return line[0] != '\0' && (line[0] == '/' || line[0] == switchChar);
}

// The key line "switch...=c" sets the switch character to c, the first
// non-white byte after the first "=" (the zero byte when there is none).
void applyKeyLine(char* line, char* switchChar) {
  if (!startsWith(line, "switch")) return;
  char* equals = strchr(line, '=');
  if (equals == nullptr) return;
  trimLeadingSpace(equals + 1);
  *switchChar = equals[1];
}

}  // namespace

// ---- Opening the files -------------------------------------------------

namespace {

// A configuration file is a few lines; a larger one is no text to
// convert and is read as its bytes, as the file itself.
constexpr size_t configTextLimit = 1024 * 1024;

}  // namespace

bool userConfigPathFrom(const NativeChar* configHome, const NativeChar* home,
                        StoredPath* path) {
  // Relative values are to be ignored, as the XDG base directory rules say.
  NativeString stored;
  // An XDG value of "/x" gives "/x/pixdim/pixdim.cfg", while "x" falls through to the home
  // directory.
  if (configHome != nullptr && configHome[0] == '/') {
    stored = configHome;
  } else {
    if (home == nullptr || *home == '\0') return false;
    stored = home + storedNameOfText("/.config");
  }
  *path = storedPathOf(stored + storedNameOfText("/pixdim/pixdim.cfg"));
  return true;
}

bool userConfigPath(StoredPath* path) {
  // Tested first, so the environment is not consulted where the platform has no per-user file.
  return perUserConfiguration &&
         userConfigPathFrom(storedEnvironmentValue("XDG_CONFIG_HOME"),
                            storedEnvironmentValue("HOME"), path);
}

bool openConfigText(const NativeChar* path, ByteReader* reader,
                    std::string* text) {
  openFileReader(path, reader);
  if (!readerIsOpen(reader)) return false;
  text->clear();
  // The size is tested before a byte is read, so reaching the limit leaves the reader without a
  // failed read. That is how the next test tells a large file from one read to its end.
  for (int byte; text->size() < configTextLimit &&
                 (byte = readerByte(reader)) != endOfInput;)
    text->push_back(static_cast<char>(byte));
  if (!readerFailed(reader)) {
    // Input that cannot go back that far fails, and reads as a file that
    // failed at its start.
    seekReaderTo(reader, 0);
    return true;
  }
  // Asked before the reader is closed and handed to the memory reader, so that a read error still
  // shows when readConfigLine asks for it.
  bool failed = readerInError(reader);
  closeReader(reader);
  std::string converted;
  if (programTextOfConfiguration(text->data(), text->size(), &converted))
    text->swap(converted);
  // Must follow the swap, since the reader is given the address and size of the final text.
  openMemoryReader(reader, text->data(), text->size(), failed);
  return true;
}

// ---- The program's path ------------------------------------------------

bool locateProgramPath(const Argument& invoked, StoredPath* program) {
  StoredPath candidate;
  // Argument 0 is used only when it has an extension; otherwise the platform names the running
  // file.
  if (invoked.stored != nullptr && extensionOf(invoked.text))
    candidate = {invoked.stored, invoked.text};
  else if (!runningProgramFile(&candidate))
    return false;
  const NativeChar* found = findFirstEntry(candidate.stored.c_str());
  // Copied into a string before the search is closed, so the name does not depend on the search's
  // own storage.
  NativeString bareName = found != nullptr ? found : NativeString();
  closeEntrySearch();
  return !bareName.empty() && searchProgramPath(bareName, program);
}

// ---- Reading lines -----------------------------------------------------

int readConfigChar(ByteReader* file, LineEnd* lineEnd) {
  int byte = readerByte(file);
  if (byte == endOfInput) return endOfStream;
  if (byte == endOfFileMark) {
    // Looks one byte ahead: a mark followed by nothing ends the file, while one followed by
    // another byte is returned as it is and then rejected by isForbiddenByte.
    if (readerByte(file) == endOfInput) return endOfStream;
    readerUnread(file);
    return endOfFileMark;
  }
  if (byte == 0x0D) {
    // CR LF is taken as one line end. After a lone CR the byte read ahead is put back, since it
    // begins the next line; at the end of input there is nothing to put back.
    int next = readerByte(file);
    if (next == 0x0A) {
      *lineEnd = 0x0D0A;
    } else {
      if (next != endOfInput) readerUnread(file);
      *lineEnd = 0x0D;
    }
    return lineFeed;
  }
  if (byte == 0x0A) *lineEnd = 0x0A;
  return byte;
}

ConfigLineStatus readConfigLine(char* buffer, size_t capacity,
                                ByteReader* file, LineEnd* lineEnd) {
  // Leaves an empty string for a caller that reaches the end of the file at once.
  buffer[0] = '\0';
  int character = readConfigChar(file, lineEnd);
  while (isLineSpace(character)) character = readConfigChar(file, lineEnd);
  if (character == endOfStream) return endOfFile;

  size_t stored = 0;
  ConfigLineStatus status = lineRead;
  bool inComment = false;
  while (!endsLine(character)) {
    // Tested before the comment mark, so a forbidden byte inside a comment is a fault too.
    if (isForbiddenByte(character)) {
      status = forbiddenByte;
      break;
    }
    if (isCommentMark(character)) inComment = true;
    // One byte stays free for the terminator. Bytes beyond the capacity are dropped but still
    // read, so the next call starts at the next line and not in the middle of this one.
    if (!inComment && stored + 1 < capacity)
      buffer[stored++] = static_cast<char>(character);
    character = readConfigChar(file, lineEnd);
  }
  buffer[stored] = '\0';
  if (status != lineRead) return status;

  // Also removes the space before a comment: "/v ; note" becomes "/v".
  while (stored > 0 &&
         isLineSpace(static_cast<unsigned char>(buffer[stored - 1])))
    buffer[--stored] = '\0';
  // A line cut short by a read error is discarded, whereas a last line that merely lacks a line
  // end is kept.
  return readerInError(file) ? endOfFile : lineRead;
}

// ---- Variables ---------------------------------------------------------

void expandVariables(char* line, size_t lineCapacity, char* work,
                     size_t nameLimit) {
  char* position = line;
  // Also ends at a name too long for the work buffer, leaving the rest of the line unexpanded.
  while (extractBetween(position, work, nameLimit, "%", "%") != nullptr) {
    // "%%" has an empty name, so it is removed without a lookup.
    const char* value = work[0] != '\0' ? configEnvironment(work) : nullptr;
    // Rebuilds the whole reference around the name, so that replaceFirst can find it and its
    // length can be measured.
    insertText(work, 0, "%");
    strcat(work, "%");
    if (value == nullptr) {
      position = replaceFirst(position, work, "");
      continue;
    }
    // A 20-byte line with "%A%" and a 10-byte value grows to 20 - 3 + 10 = 27 bytes, and needs 28
    // with the terminator.
    size_t grownLength = strlen(line) - strlen(work) + strlen(value);
    if (grownLength + 1 > lineCapacity) return;
    // Goes on after the inserted value, so percent signs inside a value are not expanded again and
    // the loop cannot feed itself.
    position = replaceFirst(position, work, value);
  }
}

const char* extractBetween(const char* text, char* out, size_t capacity,
                           const char* openMark, const char* closeMark) {
  const char* start = text;
  // An empty opening mark starts at the text itself, and an empty closing mark takes everything up
  // to the end.
  if (openMark[0] != '\0') {
    start = findTextDbcs(text, openMark);
    if (start != nullptr) start += strlen(openMark);
  }
  const char* end = nullptr;
  if (start != nullptr)
    end = closeMark[0] != '\0' ? findTextDbcs(start, closeMark)
                               : start + strlen(start);
  if (end == nullptr) {
    if (out != nullptr) out[0] = '\0';
    return nullptr;
  }
  if (out != nullptr) {
    size_t length = static_cast<size_t>(end - start);
    // Equal length is refused as well, which keeps a byte for the terminator.
    if (length >= capacity) return nullptr;
    copyBounded(out, start, length);
  }
  return end + strlen(closeMark);
}

char* replaceFirst(char* text, const char* oldText, const char* newText) {
  char* found = findTextDbcs(text, oldText);
  if (found == nullptr) return nullptr;
  size_t oldLength = strlen(oldText);
  size_t newLength = strlen(newText);
  char* rest = found + oldLength;
  // The tail moves before the new text is written, since a longer replacement would overwrite it;
  // the extra byte carries the terminator along. memmove is needed because the two ranges can
  // overlap.
  memmove(found + newLength, rest, strlen(rest) + 1);
  memcpy(found, newText, newLength);
  return found + newLength;
}

char* insertText(char* text, size_t index, const char* insertion) {
  size_t length = strlen(text);
  size_t insertionLength = strlen(insertion);
  // An index equal to the length is allowed and appends.
  if (index > length || insertionLength == 0) return text;
  memmove(text + index + insertionLength, text + index, length - index + 1);
  memcpy(text + index, insertion, insertionLength);
  return text + index + insertionLength;
}

int whiteSpaceKind(const char* text) {
  bool seenSpace = false;
  for (const unsigned char* byte =
           reinterpret_cast<const unsigned char*>(text);
       *byte != '\0'; ++byte) {
    bool space = *byte == ' ' || (*byte >= 0x09 && *byte <= 0x0D);
    if (space) {
      seenSpace = true;
    } else if (seenSpace) {
      // White space at the start counts here as well: " a" gives 2, as "a b" does, while "a "
      // gives 1.
      return 2;
    }
  }
  return seenSpace ? 1 : 0;
}

// ---- Applying and listing ----------------------------------------------

bool configFileOpens(const StoredPath& path) {
  ByteReader file;
  openFileReader(path.stored.c_str(), &file);
  bool opens = readerIsOpen(&file);
  closeReader(&file);
  return opens;
}

namespace {

void applyConfigFile(const StoredPath& configPath, char* switchChar) {
  ConfigReader reader;
  // A file that does not open is skipped silently, before any buffer is taken.
  if (!openConfigReader(&reader, configPath)) return;
  takeBuffers(&reader, applyWorkSize);
  reader.nameLimit = applyNameLimit;

  ConfigLineStatus status;
  while ((status = nextConfigLine(&reader)) == lineRead) {
    // Runs before the option test, so a new switch character is in force for the lines that
    // follow.
    applyKeyLine(reader.line, switchChar);
    if (isOptionLine(reader.line, *switchChar)) parseOption(reader.line);
  }
  closeConfigReader(&reader);
  // Comes after the close because a fault does not return; closing leaves the line number intact.
  stopOnFault(status, configPath, reader.lineNumber);
}

}  // namespace

void loadConfigFile(const StoredPath& programPath, char* switchChar) {
  applyConfigFile(configPathBeside(programPath), switchChar);
  StoredPath userPath;
  if (configUserPath(&userPath)) applyConfigFile(userPath, switchChar);
}

void listConfigOptions(const StoredPath& configPath, char switchChar) {
  ConfigReader reader;
  if (!openConfigReader(&reader, configPath)) {
    writeBytes(OutputStream::standardOutput, noConfigFileMessage,
               strlen(noConfigFileMessage));
    return;
  }
  takeBuffers(&reader, listWorkSize);
  reader.nameLimit = listNameLimit;

  bool first = true;
  ConfigLineStatus status;
  while ((status = nextConfigLine(&reader)) == lineRead) {
    // "switch" lines are not applied here: the character passed in decides for the whole file.
    if (!isOptionLine(reader.line, switchChar)) continue;
    const char* quote = whiteSpaceKind(reader.line) != 0 ? "\"" : "";
    writeFormatted(OutputStream::standardOutput, "%s%s%s%s",
                   first ? "" : " ", quote, reader.line, quote);
    first = false;
  }
  // Options listed before a fault are already written, so this ends their line before the fault
  // message.
  writeBytes(OutputStream::standardOutput, "\n", 1);
  closeConfigReader(&reader);
  stopOnFault(status, configPath, reader.lineNumber);
}
