// The process-wide settings and the way out: what every module above the
// text and platform layers reads, so that none of them needs the driver.
#ifndef PIXDIM_SETTINGS_SETTINGS_H_
#define PIXDIM_SETTINGS_SETTINGS_H_

#include "platform/platform.h"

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
  // --check: every file read to its end and its structure checked.
  bool checkStructure = false;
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

// The message of a report whose reader closed its pipe before the end.
extern const char* const pipeClosedMessage;  // "出力先のパイプが閉じられました"

// True for an option argument: not empty, and its first byte is "/" (unless
// the platform reads its stored name as a path) or `switchChar`.
bool isOptionArgument(const Argument& argument);

// The configuration file's path for a program path: the extension replaced
// by "cfg" (or ".cfg" appended).  A new heap string; null when out of memory.
char* configPathOf(const char* programPath);

// The same in both forms: the stored form's extension replaced alike.
StoredPath configPathBeside(const StoredPath& programPath);

#endif  // PIXDIM_SETTINGS_SETTINGS_H_
