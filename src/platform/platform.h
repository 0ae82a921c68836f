// The operating-system services that pixdim needs, in its own words.
//
// The core (driver, jpeg, report, help, text) never calls the operating
// system directly; it calls these functions.  platform-posix.cpp and
// platform-win32.cpp implement them; io/output.h is the output they carry.
// Every text that crosses this boundary is a zero-terminated byte string in
// Shift-JIS (code page 932).
#ifndef PIXDIM_PLATFORM_PLATFORM_H_
#define PIXDIM_PLATFORM_PLATFORM_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "io/output.h"
#include "text/names.h"

// True where the file system keeps every name exactly as it is typed (no
// letter case folded, no short aliases), so that a found path spelled as
// the file system stores it is the path as typed: on POSIX.
extern const bool namesStoredAsTyped;

// What the program found to say of a name before any pass: the line it
// gets in place of a report.
enum class ArgumentNote : uint8_t {
  none,
  unreadableDirectory,  // a folder beneath a --recursive argument
  emptyName,            // an empty name in a --files0-from list
};

// One command-line argument in both of its forms.  `stored` is the name as
// the system stores it, and the only form ever handed to the system: every
// open, attribute query and directory search takes it as it is.  `text` is
// its code page 932 text, for what the program's own text rules need
// (options, widths, fitting, the help screen); a character code page 932
// lacks shows there as "?".  Both live to the end of the process.
struct Argument {
  const NativeChar* stored;
  const char* text;
  int32_t columns;  // that its name takes where a line shows it
  bool option;      // set by the program flow: an option, not a file
  ArgumentNote note = ArgumentNote::none;
};

// ---- Process ----------------------------------------------------------

// Prepares the platform layer; called once by main before anything else.
// The arguments arrive as the system stores them and leave as a vector of
// Arguments that lives to the end, each with its stored name and its text.
// False when memory for them ran out.
bool platformStart(int argumentCount, char** arguments, int* count,
                   Argument** vector);

// The heap copy platformStart makes of every argument's text
// (duplicateBytes); tests replace it to run out of memory there.
extern char* (*argumentCopy)(const char* bytes, size_t count);

// How many processors the process may run on; 0 where the system does not
// say.
unsigned processorCount();

// ---- Names ------------------------------------------------------------

// The code page 932 text of `length` units of a stored name: a character
// code page 932 lacks, and a unit that is no character, become one "?".
// Converts with state of the process: only the main thread calls it.
std::string textOfStoredName(const NativeChar* stored, size_t length);

// The stored form of a path that the program makes as text (the
// configuration file beside it): the characters of the text as the system
// spells them.  Main thread only, as textOfStoredName.
NativeString storedNameOfText(const char* text);

// An Argument for `length` units of a stored name, both forms on the heap
// (the text shares the stored bytes where they are the same); false when
// memory ran out, with nothing left allocated.  Main thread only.
bool newArgument(const NativeChar* stored, size_t length, Argument* made);

// The columns that `storedLength` units of a stored name take where the
// program shows them, with `text` their text (columnsOfName in text/): on
// POSIX, the stored characters as the locale reads them; on Windows, the
// stored characters on a console, and into a file or a pipe the text
// itself, which is what it gets.  Any thread.
int32_t nameColumns(const NativeChar* stored, size_t storedLength,
                    const char* text, size_t textLength);

// Length of a zero-terminated stored name.
size_t storedLength(const NativeChar* stored);

// Runs the end hook, if one is set, flushes standard output and standard
// error (a failure goes to the output failure handler first), restores the
// console to the state it had at the start, and ends the process with
// `exitCode`.
[[noreturn]] void endProcess(int exitCode);

// A path in both forms, for the paths the program works out itself (its
// own file, the configuration files): the stored form opens it, the text
// shows it.
struct StoredPath {
  NativeString stored;
  std::string text;
};

// The path in both forms from its stored form (main thread only, as
// textOfStoredName), and from a text, which must have every character in
// code page 932 to name the file exactly (storedNameOfText).
StoredPath storedPathOf(const NativeString& stored);
StoredPath storedPathOfText(const char* text);

// The full path of the running program's own file; false when it cannot be
// found.
bool runningProgramFile(StoredPath* path);

// The full path of a bare file name (stored) by the platform's program
// search order, which begins with the directory of the running program;
// false when there is none.
bool searchProgramPath(const NativeString& bareName, StoredPath* path);

// The stored value of the environment variable `name`, exactly as named;
// null when it is not set.
const NativeChar* storedEnvironmentValue(const char* name);

// Value of the environment variable `name`, found without regard to letter
// case (an exact match wins); null when it is not set or `name` is empty.
// The result stays valid until the environment changes.
const char* environmentValue(const char* name);

// ---- Configuration files ----------------------------------------------

// True where a per-user configuration file is read after the one beside
// the program (POSIX); Windows keeps the file beside the program alone.
extern const bool perUserConfiguration;

// The bytes of a configuration file as program text: true, with
// *programText set, where they are valid text of the locale's encoding
// that needs converting (POSIX); false where they are read as they are
// (ASCII, a locale that speaks code page 932, bytes that are no text of
// the locale, and every file on Windows).
bool programTextOfConfiguration(const char* bytes, size_t length,
                                std::string* programText);

// ---- File system ------------------------------------------------------

// Attribute bits of a path as the file system reports them (0x10 directory,
// 0x20 an ordinary file, 0x08 volume), or -1 when the path cannot be queried.
// This is the raw query; fileAttributes in text/ adds the share-root rule.
// A file that is about to be read is better opened with openFileReader
// (io/reader.h), which answers the same question.
int32_t queryFileAttributes(const NativeChar* path);

// The last component of a path (a text, which may hold "*" and "?") as
// the file system spells it, as text: the first entry findFirstEntry
// gives; false when there is none.  Main thread only.
bool storedSpelling(const char* path, std::string* name);

// True when a stored argument that begins with "/" names a path rather than
// options.  Never on Windows, where "/" opens an option.  On POSIX "/" also
// begins every absolute path: the argument is a path when it exists, or
// when its first component is an existing directory of the root (so that a
// missing /tmp/a.jpg is still a file), and options such as /p or /v+c stay
// options.
bool argumentNamesPath(const NativeChar* argument);

// Directory search.  One search is open at a time for the whole process.
// findFirstEntry starts a new search (closing one still open) for `pattern`,
// a stored path whose last component may hold "*" and "?", matched by
// characters of the stored names ("?" one character, "*" any run of them),
// ASCII letters without regard to letter case.  A last component without
// wildcards names exactly one entry, the file itself.  Both return the bare
// entry name as stored (no directory), valid until the next call, or null
// when there is no further entry; at null the search is closed.
const NativeChar* findFirstEntry(const NativeChar* pattern);
const NativeChar* findNextEntry();
void closeEntrySearch();

// ---- Console ----------------------------------------------------------

// True when standard output is a console or terminal (what a person reads
// as it comes), false for a file or a pipe.
bool outputIsConsole();
// The same for standard error.
bool errorIsConsole();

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

// ---- Text for scripts --------------------------------------------------

// The conversion of the boundary from UTF-8 to code page 932, for tests on
// every platform: a character code page 932 lacks becomes "?", and so does
// every byte that is no character.
std::string programTextFromUtf8(const std::string& utf8);

#endif  // PIXDIM_PLATFORM_PLATFORM_H_
