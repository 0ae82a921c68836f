// The command driver: program flow, settings, the option language, the
// configuration file and the expansion of wildcard arguments.
#ifndef PIXDIM_DRIVER_DRIVER_H_
#define PIXDIM_DRIVER_DRIVER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/reader.h"

// ---- Settings ---------------------------------------------------------

// The process-wide settings.  Defaults first, then the configuration file,
// then the command line; the flow settles sizeOnly (and alignColumns for a
// single file) before the passes, and nothing changes them afterwards.
struct Settings {
  char switchChar = '/';  // a second byte that, besides "/", opens an option
  bool alignColumns = true;
  bool pauseOutput = true;
  bool warnNotExist = true;
  bool warnError = true;
  bool warnEmpty = false;
  bool warnDifferent = false;
  bool showName = true;
  bool showSize = true;
  bool showBits = true;
  bool showColors = false;
  bool showResolution = true;
  bool showFraction = true;
  bool showPercent = false;
  bool showType = true;
  bool showVersion = true;
  bool sizeOnly = false;  // name and size alone
};
extern Settings settings;

// The one way a fatal condition is reported: a line feed, the bell byte,
// "処理停止:", the formatted message and a line feed on standard error, then
// exit code 1 with standard output flushed.
[[noreturn]] void fatalStop(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// The message of a fatal shortage of memory.
extern const char* const outOfMemoryMessage;  // "メモリー不足"

// The message of a report that standard output does not take (a full
// disk, a closed stream).
extern const char* const outputFailedMessage;  // "標準出力に書き込めません"

// ---- Program flow -----------------------------------------------------

// True for an option argument: not empty, and its first byte is "/" (unless
// the platform reads it as a path) or `switchChar`.
bool isOptionArgument(const char* argument);

// Runs the command over the (already expanded) arguments and returns the
// exit code: 0 when every file argument was reported, 2 otherwise.  The
// help screen, a quit key and fatalStop end the process with 1 instead.
int runProgram(int argumentCount, char** arguments);

// ---- Option parser ----------------------------------------------------

// Applies every option word of one option argument (switch byte included)
// to `settings`.  Unknown bytes are skipped; it never fails.
void parseOption(const char* argument);

// ---- Configuration file -----------------------------------------------

// The outcome of reading one configuration line.
enum ConfigLineStatus {
  lineRead = 0,
  endOfFile = -1,
  forbiddenByte = -2,
  mixedLineEnds = -3,
};

// The kind of line end seen last: 0 none yet, 0x0A LF, 0x0D CR, 0x0D0A CR LF.
using LineEnd = uint32_t;

// The running program's full path as a new heap string (release with
// free), or null when it cannot be found.
char* locateProgramPath(const char* invokedName);

// The configuration file's path for a program path: the extension replaced
// by "cfg" (or ".cfg" appended).  A new heap string; null when out of memory.
char* configPathOf(const char* programPath);

// Applies the option lines of the configuration file beside the program,
// then those of the per-user file (configUserPath), so that the user's
// lines win; a key line "switch" may change `switchChar` for the lines
// after it, in either file.  A faulty file or a shortage of memory ends the
// process through fatalStop.
void loadConfigFile(const char* programPath, char* switchChar);

// The per-user configuration file (userConfigPath); tests replace it.
extern char* (*configUserPath)();

// True when the configuration file at `path` opens: a file that does not
// is no configuration.
bool configFileOpens(const char* path);

// Writes the file's option lines to standard output as one line, or the
// no-file message.  Stops through fatalStop like loadConfigFile.
void listConfigOptions(const char* configPath, char switchChar);

// The next byte of the file (0-255), 0x0A for any line end (recording its
// kind in `lineEnd`), or -1 at the end of the file (a final 0x1A included).
int readConfigChar(ByteReader* file, LineEnd* lineEnd);

// Reads one line without leading white space, comment and trailing white
// space into `buffer` (at most capacity - 1 bytes kept, terminated).
ConfigLineStatus readConfigLine(char* buffer, size_t capacity,
                                ByteReader* file, LineEnd* lineEnd);

// Replaces every %name% reference in `line` by the variable's value, or
// removes it when the variable is not set.  `work` holds nameLimit + 2
// bytes.  The line never grows past `lineCapacity` - 1 bytes: a value that
// does not fit ends the expansion and the rest stays as it is.
void expandVariables(char* line, size_t lineCapacity, char* work,
                     size_t nameLimit);

// The environment lookup expandVariables uses; tests replace it.
extern const char* (*configEnvironment)(const char* name);

// The stretch between the first `openMark` and the next `closeMark`,
// copied into `out` when given and shorter than `capacity`.  Returns the
// position after the closing mark, or null (a mark is missing, or the
// stretch does not fit).
const char* extractBetween(const char* text, char* out, size_t capacity,
                           const char* openMark, const char* closeMark);

// Replaces the first `oldText` in place; returns the position after the
// replacement, or null when `oldText` does not occur.  The buffer must
// have room for the result.
char* replaceFirst(char* text, const char* oldText, const char* newText);

// Inserts `insertion` at byte `index`; returns the position after it, or
// `text` itself when the index lies beyond the end or nothing is inserted.
char* insertText(char* text, size_t index, const char* insertion);

// 0 no white space; 1 white space only at the end; 2 white space followed
// by other bytes.
int whiteSpaceKind(const char* text);

// ---- Wildcard expansion -----------------------------------------------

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

#endif  // PIXDIM_DRIVER_DRIVER_H_
