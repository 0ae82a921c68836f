// The operating-system services that pixdim needs, in its own words.
//
// The core (driver, jpeg, report, help, text) never calls the operating
// system directly; it calls these functions.  platform-posix.cpp and
// platform-win32.cpp implement them; output.cpp holds what both share.
// Every text that crosses this boundary is a zero-terminated byte string in
// Shift-JIS (code page 932).
#ifndef PIXDIM_PLATFORM_PLATFORM_H_
#define PIXDIM_PLATFORM_PLATFORM_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "native_name.h"

// How the platform spells paths.  The path helpers of text/ implement both
// rule sets as pure functions; `nativePathStyle` chooses the one this build
// hands to the file system.
enum class PathStyle {
  windows,  // "\" separates (never as a trail byte), "/" too where a helper
            // says so, "X:" marks a drive, "\\server\share" is a share root
  posix,    // "/" alone separates; "\" and ":" are ordinary bytes
};
extern const PathStyle nativePathStyle;

// True where the file system keeps every name exactly as it is typed (no
// letter case folded, no short aliases), so that a found path spelled as
// the file system stores it is the path as typed: on POSIX.
extern const bool namesStoredAsTyped;

// A name as the system stores it: bytes on POSIX, UTF-16 on Windows.
using NativeString = std::basic_string<NativeChar>;

// One command-line argument in both of its forms.  `stored` is the name as
// the system stores it, and the only form ever handed to the system: every
// open, attribute query and directory search takes it as it is.  `text` is
// its code page 932 text, for what the program's own text rules need
// (options, widths, fitting, the help screen); a character code page 932
// lacks shows there as "?".  Both live to the end of the process.
struct Argument {
  const NativeChar* stored;
  const char* text;
  bool option;  // set by the program flow: an option, not a file
};

// ---- Process ----------------------------------------------------------

// Prepares the platform layer; called once by main before anything else.
// The arguments arrive in the platform's own encoding and leave as the
// program's texts (code page 932), in a vector that lives to the end.
// False when memory for them ran out; the arguments are then unchanged.
bool platformStart(int* argumentCount, char*** arguments);

// The heap copy platformStart makes of every converted argument
// (duplicateBytes); tests replace it to run out of memory there.
extern char* (*argumentCopy)(const char* bytes, size_t count);

// Runs the end hook, if one is set, flushes standard output and standard
// error (a failure goes to the output failure handler first), restores the
// console to the state it had at the start, and ends the process with
// `exitCode`.
[[noreturn]] void endProcess(int exitCode);

// A function that endProcess calls first (threads to stop before the
// process's records go), or null for none.  Shared by both platforms.
void setProcessEndHook(void (*hook)());
void runProcessEndHook();

// The full path of the running program's own file, as a new heap string
// (release with free), or null when it cannot be found.
char* runningProgramFile();

// The full path of a bare file name by the platform's program search order,
// which begins with the directory of the running program.  Returns a new
// heap string (release with free), or null when there is none.
char* searchProgramPath(const char* bareName);

// Value of the environment variable `name`, found without regard to letter
// case (an exact match wins); null when it is not set or `name` is empty.
// The result stays valid until the environment changes.
const char* environmentValue(const char* name);

// True where "--help" and "--version" are the usual requests for the help
// screen and the version (POSIX): an argument spelled so that names no
// file asks for them.  On Windows they are file names like any other.
extern const bool longHelpOptions;

// ---- Configuration files ----------------------------------------------

struct ByteReader;

// The per-user configuration file, applied after the one beside the
// program: on POSIX $XDG_CONFIG_HOME/pixdim/pixdim.cfg, or
// $HOME/.config/pixdim/pixdim.cfg where XDG_CONFIG_HOME is unset, empty or
// not an absolute path.  A new heap string (release with free); null where
// there is none: on Windows, which keeps the file beside the program alone,
// and where no home directory is known.
char* userConfigPath();

// Opens the configuration file at `path` (a program text) into `reader`;
// false when it does not open.  On POSIX a file that is valid text of the
// locale's encoding is read converted to code page 932, from `text`, which
// must outlive the reader; a file that is not (or a locale that speaks code
// page 932) is read as its bytes.  Windows reads every file as its bytes.
// A read that fails ends the text there, as it would in the file.
bool openConfigText(const char* path, ByteReader* reader, std::string* text);

// ---- File system ------------------------------------------------------

// Attribute bits of a path as the file system reports them (0x10 directory,
// 0x20 an ordinary file, 0x08 volume), or -1 when the path cannot be queried.
// This is the raw query; fileAttributes in text/ adds the share-root rule.
// A file that is about to be read is better opened with openFileReader
// (platform/reader.h), which answers the same question.
int32_t queryFileAttributes(const char* path);

// True when an argument that begins with "/" names a path rather than
// options.  Never on Windows, where "/" opens an option.  On POSIX "/" also
// begins every absolute path: the argument is a path when it exists, or
// when its first component is an existing directory of the root (so that a
// missing /tmp/a.jpg is still a file), and options such as /p or /v+c stay
// options.
bool argumentNamesPath(const char* argument);

// True when the byte at `index` of a text that came from outside (an
// argument, a name found) is a "*" or "?" that stands for itself there;
// false for every other byte, and for a "?" that stands for a character
// the conversion to code page 932 lost (one it lacks, or a byte that is no
// character), which is never a wildcard.
bool isTypedWildcard(const char* text, size_t index);

// Directory search.  One search is open at a time for the whole process.
// findFirstEntry starts a new search (closing one still open) for `pattern`,
// a path whose last component may hold "*" and "?", matched without regard
// to letter case; only those that isTypedWildcard tells are wildcards.  A
// "?" for a lost character matches a character lost as well (on Windows
// only that character, as the file system matches the wide pattern).  A last component
// without wildcards names exactly one entry, the file itself.  Both return the bare entry name (no directory),
// valid until the next call, or null when there is no further entry; at
// null the search is closed.
const char* findFirstEntry(const char* pattern);
const char* findNextEntry();
void closeEntrySearch();

// ---- Console ----------------------------------------------------------

// True when standard output is a console or terminal (what a person reads
// as it comes), false for a file or a pipe.
bool outputIsConsole();

// Height in rows of the visible console window that standard output shows,
// or -1 when standard output is not a console.
int consoleWindowHeight();

// True when standard input is a console, so that readConsoleKey can wait
// for a key; false when it would answer -1 at once.
bool consoleKeysReadable();

// Empties the console's pending input, then waits for one key and returns
// its character byte (0-255; 0 for a key that gives no character).
// Returns -1 when no key can be read (standard input is no console).
// The console's own settings are restored before it returns.
int readConsoleKey();

// Suspends the process for about `milliseconds`.
void sleepMilliseconds(uint32_t milliseconds);

// Milliseconds from a fixed start, as an unsigned 32-bit count that wraps.
uint32_t tickCount();

// ---- Output -----------------------------------------------------------

enum class OutputStream { standardOutput, standardError };

// All output of the program goes through these two functions.
void writeBytes(OutputStream stream, const char* bytes, size_t count);
void flushOutput(OutputStream stream);

// What became of bytes handed to the process's output.
enum class WriteOutcome {
  written,
  readerQuit,  // the reader of a pipe closed it before the end
  failed,      // any other failure: a full disk, a closed stream
};

// Called once, the first time standard output cannot take what is written
// or flushed; from then on output to it is dropped.  A failure of standard
// error is nowhere to be told and is not reported.  Null (the start) drops
// without a call.  endProcess flushes, so a failure shows at the end too.
using OutputFailureHandler = void (*)(WriteOutcome outcome);
void setOutputFailureHandler(OutputFailureHandler handler);

// printf-style output through writeBytes, by the C99 rules on every
// platform.  Returns the number of bytes written.
int writeFormatted(OutputStream stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int writeFormattedList(OutputStream stream, const char* format, va_list args);

// Writes the decimal digits of `value` ending just before `end`; returns
// where they begin.  The one digit writer of the formatted output and of
// the report's column texts, which build their numbers from the end; in
// the header, so that both keep it inline.
inline char* digitsBefore(char* end, uint64_t value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

// As writeBytes, for text whose first `nameLength` bytes are a path name
// in the program's spelling.  Where the conversion to code page 932 made
// other characters of a component of it (a wave dash became a full-width
// tilde), the component is written as the file system stores it, where
// the output's encoding can spell that; a character code page 932 lacks
// keeps its "?".  Widths are those of the program's spelling.
void writeNamedBytes(OutputStream stream, const char* bytes, size_t count,
                     size_t nameLength);

// As writeFormattedList, for text that begins with a path name of
// `nameLength` bytes (writeNamedBytes).
int writeNamedFormattedList(OutputStream stream, size_t nameLength,
                            const char* format, va_list args);

// The conversion of the boundary between code page 932 and UTF-8, for
// tests on every platform: a character the other side lacks becomes "?",
// and so does every byte that is no character.
std::string programTextFromUtf8(const std::string& utf8);
std::string utf8FromProgramText(const std::string& programText);

// Tests only: while a sink is set, everything written to `stream` is
// appended to it instead of reaching the process's stream.  Null ends it.
void captureOutput(OutputStream stream, std::string* sink);

// The per-platform end of the output place: bytes that really leave the
// process, or not.  Only output.cpp calls these.
WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count);
WriteOutcome emitName(OutputStream stream, const char* name, size_t count);
WriteOutcome emitFlush(OutputStream stream);

#endif  // PIXDIM_PLATFORM_PLATFORM_H_
