// The one place through which all output leaves the program: the
// formatted output, the names and texts of the report, and a capture for
// tests.  It makes no system call: each platform's emit functions carry
// the bytes out of the process.
#ifndef PIXDIM_IO_OUTPUT_H_
#define PIXDIM_IO_OUTPUT_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/names.h"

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

// Writes a name as it is stored, where the output's encoding can spell it:
// on POSIX its bytes, with "?" for each byte that is no character of the
// locale; on a Windows console its wide characters; into a Windows file or
// pipe its code page 932 text.  With `controlsShown`, each control
// character (below 0x20, and 0x7F) is written as "?", so that a name cannot
// act on a terminal.  A capture (captureOutput) receives the text.
void writeName(OutputStream stream, const ShownName& name, bool controlsShown);

// Writes UTF-8 text as it is, whatever the locale or the code page, and
// every line feed alone, without a carriage return: the records for
// scripts, the same bytes on every platform.  On a Windows console its
// characters are shown.  A capture receives the bytes.
void writeUtf8(OutputStream stream, const char* bytes, size_t count);

// Tests only: while a sink is set, everything written to `stream` is
// appended to it instead of reaching the process's stream.  Null ends it.
void captureOutput(OutputStream stream, std::string* sink);

// The per-platform end of the output place: bytes that really leave the
// process, or not.  Only output.cpp calls these.
WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count);
WriteOutcome emitName(OutputStream stream, const ShownName& name,
                      bool controlsShown);
WriteOutcome emitUtf8(OutputStream stream, const char* bytes, size_t count);
WriteOutcome emitFlush(OutputStream stream);

// A function that endProcess calls first (threads to stop before the
// process's records go), or null for none.
void setProcessEndHook(void (*hook)());
void runProcessEndHook();

#endif  // PIXDIM_IO_OUTPUT_H_
