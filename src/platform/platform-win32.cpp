// The platform layer over the Win32 API.

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// The MinGW start-up code would expand wildcard arguments itself; the
// program expands them, with its own sort, so it must see them as typed.
extern "C" {
int _dowildcard = 0;
}

const PathStyle nativePathStyle = PathStyle::windows;

// ---- Process ----------------------------------------------------------

void platformStart(int*, char***) {}

void endProcess(int exitCode) {
  std::exit(exitCode);  // flushes the stdio streams
}

char* runningProgramFile() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  char* copy = static_cast<char*>(malloc(length + 1));
  if (copy != nullptr) memcpy(copy, path, length + 1);
  return copy;
}

char* searchProgramPath(const char* bareName) {
  char probe[1];
  DWORD needed = SearchPathA(nullptr, bareName, nullptr, 1, probe, nullptr);
  if (needed == 0) return nullptr;
  char* path = static_cast<char*>(malloc(needed + 1));
  if (path == nullptr) return nullptr;
  if (SearchPathA(nullptr, bareName, nullptr, needed + 1, path, nullptr) == 0) {
    free(path);
    return nullptr;
  }
  return path;
}

const char* environmentValue(const char* name) {
  // The C runtime's environment lookup ignores letter case on Windows.
  if (name == nullptr || *name == '\0') return nullptr;
  return getenv(name);
}

// ---- File system ------------------------------------------------------

int32_t queryFileAttributes(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes == INVALID_FILE_ATTRIBUTES
             ? -1
             : static_cast<int32_t>(attributes);
}

bool argumentNamesPath(const char*) { return false; }

FILE* openFileForReading(const char* path) { return fopen(path, "rb"); }

int streamSeek(FILE* stream, int64_t offset, int whence) {
  if (offset >= LONG_MIN && offset <= LONG_MAX)
    return fseek(stream, static_cast<long>(offset), whence) == 0 ? 0 : -1;
  if (_fseeki64(stream, offset, whence) != 0) return -1;
  // Unlike fseek, MinGW's 64-bit seek leaves the end-of-file indicator set.
  if (!ferror(stream)) clearerr(stream);
  return 0;
}

int64_t streamTell(FILE* stream) { return _ftelli64(stream); }

namespace {

HANDLE searchHandle = INVALID_HANDLE_VALUE;
WIN32_FIND_DATAA foundEntry;

}  // namespace

void closeEntrySearch() {
  if (searchHandle != INVALID_HANDLE_VALUE) FindClose(searchHandle);
  searchHandle = INVALID_HANDLE_VALUE;
}

const char* findFirstEntry(const char* pattern) {
  closeEntrySearch();
  searchHandle = FindFirstFileA(pattern, &foundEntry);
  return searchHandle == INVALID_HANDLE_VALUE ? nullptr : foundEntry.cFileName;
}

const char* findNextEntry() {
  if (searchHandle == INVALID_HANDLE_VALUE) return nullptr;
  if (!FindNextFileA(searchHandle, &foundEntry)) {
    closeEntrySearch();
    return nullptr;
  }
  return foundEntry.cFileName;
}

// ---- Console ----------------------------------------------------------

bool outputIsConsole() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int consoleWindowHeight() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return -1;
  if (info.dwSize.Y <= 0) return 0;
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

int readConsoleKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(input, &mode)) return -1;
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputA(input, &record, 1, &count) || count == 0) return -1;
    // The first key event answers, whether the key went down or up.
    if (record.EventType == KEY_EVENT)
      return static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
  }
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

uint32_t tickCount() { return GetTickCount(); }

// ---- Output -----------------------------------------------------------

void emitBytes(OutputStream stream, const char* bytes, size_t count) {
  fwrite(bytes, 1, count,
         stream == OutputStream::standardOutput ? stdout : stderr);
}

void emitFlush(OutputStream stream) {
  fflush(stream == OutputStream::standardOutput ? stdout : stderr);
}
