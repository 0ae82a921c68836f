// UTF-8 text out on Windows: into a file or a pipe the bytes as they are,
// line feeds without a carriage return; on a console its characters.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

struct Utf8Stream {
  bool checked = false;
  bool console = false;
};
Utf8Stream utf8Streams[2];

}  // namespace

WriteOutcome emitUtf8(OutputStream stream, const char* bytes, size_t count) {
  bool toOutput = stream == OutputStream::standardOutput;
  HANDLE handle = GetStdHandle(toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  FILE* file = toOutput ? stdout : stderr;
  Utf8Stream& state = utf8Streams[toOutput ? 0 : 1];
  if (!state.checked) {
    state.checked = true;
    DWORD mode;
    state.console = GetConsoleMode(handle, &mode) != 0;
    // What the stream holds was written in text mode; from here on no
    // carriage return is added.
    if (!state.console && fflush(file) == 0) _setmode(_fileno(file), _O_BINARY);
  }
  if (!state.console) return emitBytes(stream, bytes, count);
  if (fflush(file) != 0) return WriteOutcome::failed;
  int units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count),
                                  nullptr, 0);
  std::wstring wide(static_cast<size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0)
    MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), &wide[0],
                        units);
  DWORD written = 0;
  return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                       &written, nullptr) != 0
             ? WriteOutcome::written
             : WriteOutcome::failed;
}
