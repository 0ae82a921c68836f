// The help screen: the usage text, written page by page.
#ifndef PIXDIM_HELP_HELP_H_
#define PIXDIM_HELP_HELP_H_

#include <cstddef>

#include "platform/platform.h"

// The program's version as the banner shows it.
extern const char* const programVersion;  // the project's version

// What the help screen shows of the configuration, from the driver that
// reads it: the option lines of a file as one line (listConfigOptions),
// the per-user file (configUserPath) and whether a file opens
// (configFileOpens).
struct ConfigurationAccess {
  void (*listOptions)(const StoredPath& configPath, char switchChar);
  bool (*userPath)(StoredPath* path);
  bool (*fileOpens)(const StoredPath& path);
};

// Writes the help screen for the program at `programPath` to standard
// output, pausing at its page breaks on a console, and ends the process
// with exit code 1.  The configuration part lists every configuration file
// there is, in the order they are applied, through `configuration`.
[[noreturn]] void showHelp(const StoredPath& programPath,
                           const ConfigurationAccess& configuration);

// As showHelp, for the long option "--help": the help screen, then the
// rows of the long options that ask for records for scripts.
[[noreturn]] void showLongHelp(const StoredPath& programPath,
                               const ConfigurationAccess& configuration);

// Writes one line with the program's name and version, "pixdim 1.16", to
// standard output and ends the process with exit code 0.
[[noreturn]] void showVersionLine();

// The date the program was built, as yyyy-mm-dd, in a static buffer.
const char* buildDate();

// The same for a compiler date text of the form "Feb  8 2003"; a month it
// does not know reads as 13.
const char* formatBuildDate(const char* compilerDate);

// The program's name for the usage rows, as a new heap string (release
// with free); null for an empty path or when memory is short.  Windows: the
// path without its last four bytes, after its last "\" that is a whole
// character (a path shorter than five bytes is kept whole).  POSIX: the
// last component, without its extension when it has one.
char* programBaseName(const char* programPath,
                      PathStyle style = nativePathStyle);

// True when both texts hold at least `count` bytes and those agree.
bool equalBytes(const char* a, const char* b, size_t count);

#endif  // PIXDIM_HELP_HELP_H_
