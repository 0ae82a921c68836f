// The configuration file beside the program: the program's own path, the
// line reader, the expansion of environment variables, applying the option
// lines and listing them for the help screen.
#ifndef PIXDIM_DRIVER_CONFIG_H_
#define PIXDIM_DRIVER_CONFIG_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "io/reader.h"

// The outcome of reading one configuration line.
enum ConfigLineStatus {
  lineRead = 0,
  endOfFile = -1,
  forbiddenByte = -2,
  mixedLineEnds = -3,
};

// The kind of line end seen last: 0 none yet, 0x0A LF, 0x0D CR, 0x0D0A CR LF.
using LineEnd = uint32_t;

// The running program's full path, from argument 0 as invoked; false when
// it cannot be found.
bool locateProgramPath(const Argument& invoked, StoredPath* program);

// Applies the option lines of the configuration file beside the program,
// then those of the per-user file (configUserPath), so that the user's
// lines win; a key line "switch" may change `switchChar` for the lines
// after it, in either file.  A faulty file or a shortage of memory ends the
// process through fatalStop.
void loadConfigFile(const StoredPath& programPath, char* switchChar);

// The per-user configuration file, applied after the one beside the
// program where the platform has one (perUserConfiguration):
// $XDG_CONFIG_HOME/pixdim/pixdim.cfg, or $HOME/.config/pixdim/pixdim.cfg
// where XDG_CONFIG_HOME is unset, empty or not an absolute path.  Where
// there is none, and where no home directory is known, false.
bool userConfigPath(StoredPath* path);

// The same from the two stored values (null: unset).
bool userConfigPathFrom(const NativeChar* configHome, const NativeChar* home,
                        StoredPath* path);

// Opens the configuration file at `path` (stored) into `reader`;
// false when it does not open.  A file of valid text of the locale's
// encoding is read converted to code page 932, from `text`, which must
// outlive the reader (programTextOfConfiguration); any other file, and one
// larger than 1 MiB, is read as its bytes.  A read that fails ends the text
// there, as it would in the file.
bool openConfigText(const NativeChar* path, ByteReader* reader,
                    std::string* text);

// The per-user configuration file (userConfigPath); tests replace it.
extern bool (*configUserPath)(StoredPath* path);

// True when the configuration file at `path` opens: a file that does not
// is no configuration.
bool configFileOpens(const StoredPath& path);

// Writes the file's option lines to standard output as one line, or the
// no-file message.  Stops through fatalStop like loadConfigFile.
void listConfigOptions(const StoredPath& configPath, char switchChar);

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

#endif  // PIXDIM_DRIVER_CONFIG_H_
