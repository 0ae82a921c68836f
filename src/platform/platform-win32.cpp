// The platform layer over the Win32 API.
//
// The program's texts are code page 932 whatever the system's ANSI code
// page, so every name and path goes through the wide (W) functions with an
// explicit conversion; with code page 932 as the ANSI code page the results
// are those of the A functions.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/api_path-win32.h"
#include "platform/boundary-win32.h"
#include "platform/platform.h"
#include "io/reader.h"
#include "text/keys.h"
#include "text/shift_jis.h"
#include "text/unicode.h"

// The MinGW start-up code would expand wildcard arguments itself; the
// program expands them, with its own sort, so it must see them as typed.
extern "C" {
int _dowildcard = 0;
}

const bool namesStoredAsTyped = false;

// ---- Names ------------------------------------------------------------

char* (*argumentCopy)(const char* bytes, size_t count) = duplicateBytes;

std::string textOfStoredName(const wchar_t* stored, size_t length) {
  return programTextFromWide(std::wstring(stored, length));
}

NativeString storedNameOfText(const char* text) {
  return wideFromProgramText(text);
}

int32_t nameColumns(const wchar_t* stored, size_t storedLength,
                    const char* text, size_t textLength) {
  if (!outputIsConsole()) return static_cast<int32_t>(textLength);
  return columnsOfName(stored, storedLength, text, textLength, decodeUtf16);
}

size_t storedLength(const wchar_t* stored) { return wcslen(stored); }

namespace {

// An argument over `stored`, which it keeps, and a heap copy of its text;
// false when memory ran out.
bool argumentOver(const wchar_t* stored, size_t length, Argument* made) {
  std::string text = textOfStoredName(stored, length);
  char* copy = argumentCopy(text.data(), text.size());
  if (copy == nullptr) return false;
  *made = Argument{stored, copy, static_cast<int32_t>(text.size()), false};
  return true;
}

}  // namespace

bool newArgument(const wchar_t* stored, size_t length, Argument* made) {
  wchar_t* copy =
      static_cast<wchar_t*>(malloc((length + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return false;
  wmemcpy(copy, stored, length);
  copy[length] = L'\0';
  if (argumentOver(copy, length, made)) return true;
  free(copy);
  return false;
}

// ---- Process ----------------------------------------------------------

bool platformStart(int, char**, int* count, Argument** vector) {
  int wideCount = 0;
  // The wide arguments are the stored names, kept to the end.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide == nullptr) return false;
  Argument* made = static_cast<Argument*>(
      malloc(sizeof(Argument) * (static_cast<size_t>(wideCount) + 1)));
  if (made == nullptr) {
    LocalFree(wide);
    return false;
  }
  for (int index = 0; index < wideCount; ++index) {
    if (argumentOver(wide[index], wcslen(wide[index]), &made[index])) continue;
    while (index-- > 0) free(const_cast<char*>(made[index].text));
    free(made);
    LocalFree(wide);
    return false;
  }
  made[wideCount] = Argument{nullptr, nullptr, 0, false};
  *count = wideCount;
  *vector = made;
  return true;
}

void endProcess(int exitCode) {
  runProcessEndHook();
  flushOutput(OutputStream::standardOutput);
  flushOutput(OutputStream::standardError);
  std::exit(exitCode);
}

unsigned processorCount() { return std::thread::hardware_concurrency(); }

StoredPath storedPathOf(const std::wstring& stored) {
  return {stored, programTextFromWide(stored)};
}

StoredPath storedPathOfText(const char* text) {
  return {wideFromProgramText(text), text};
}

bool runningProgramFile(StoredPath* path) {
  // A program in a folder of a long path has a name longer than MAX_PATH;
  // a name that fills the buffer may have been cut.
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(module.size());
    DWORD length = GetModuleFileNameW(nullptr, &module[0], size);
    if (length == 0) return false;
    if (length < size) {
      module.resize(length);
      break;
    }
    if (size >= 32768) return false;
    module.resize(size * 2);
  }
  *path = storedPathOf(module);
  return true;
}

bool searchProgramPath(const std::wstring& bareName, StoredPath* path) {
  wchar_t probe[1];
  DWORD needed =
      SearchPathW(nullptr, bareName.c_str(), nullptr, 1, probe, nullptr);
  if (needed == 0) return false;
  std::wstring found(needed + 1, L'\0');
  DWORD length = SearchPathW(nullptr, bareName.c_str(), nullptr, needed + 1,
                             &found[0], nullptr);
  if (length == 0 || length > needed) return false;
  found.resize(length);
  *path = storedPathOf(found);
  return true;
}

const wchar_t* storedEnvironmentValue(const char* name) {
  return _wgetenv(wideFromProgramText(name).c_str());
}

const char* environmentValue(const char* name) {
  // The C runtime's environment lookup ignores letter case on Windows.
  if (name == nullptr || *name == '\0') return nullptr;
  const wchar_t* value = _wgetenv(wideFromProgramText(name).c_str());
  if (value == nullptr) return nullptr;
  static std::unordered_map<std::string, std::string> converted;
  std::string& text = converted[name];
  text = programTextFromWide(value);
  return text.c_str();
}

// ---- Configuration files ----------------------------------------------

const bool perUserConfiguration = false;

bool programTextOfConfiguration(const char*, size_t, std::string*) {
  return false;
}

// ---- File system ------------------------------------------------------

int32_t queryFileAttributes(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(ApiPath(path).path);
  return attributes == INVALID_FILE_ATTRIBUTES
             ? -1
             : static_cast<int32_t>(attributes);
}

bool argumentNamesPath(const wchar_t*) { return false; }

// ---- Directory search -------------------------------------------------

namespace {

HANDLE searchHandle = INVALID_HANDLE_VALUE;
WIN32_FIND_DATAW foundEntry;

}  // namespace

void closeEntrySearch() {
  if (searchHandle != INVALID_HANDLE_VALUE) FindClose(searchHandle);
  searchHandle = INVALID_HANDLE_VALUE;
}

const wchar_t* findFirstEntry(const wchar_t* pattern) {
  closeEntrySearch();
  searchHandle = FindFirstFileW(ApiPath(pattern).path, &foundEntry);
  return searchHandle == INVALID_HANDLE_VALUE ? nullptr : foundEntry.cFileName;
}

const wchar_t* findNextEntry() {
  if (searchHandle == INVALID_HANDLE_VALUE) return nullptr;
  if (!FindNextFileW(searchHandle, &foundEntry)) {
    closeEntrySearch();
    return nullptr;
  }
  return foundEntry.cFileName;
}

bool storedSpelling(const char* path, std::string* name) {
  WIN32_FIND_DATAW found;
  std::wstring stored = wideFromProgramText(path);
  HANDLE search = FindFirstFileW(ApiPath(stored.c_str()).path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  *name = programTextFromWide(found.cFileName);
  return true;
}

// ---- Console ----------------------------------------------------------

namespace {

bool isConsole(DWORD handleKind) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(handleKind), &mode) != 0;
}

}  // namespace

bool errorIsConsole() { return isConsole(STD_ERROR_HANDLE); }

int consoleWindowHeight() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return -1;
  if (info.dwSize.Y <= 0) return 0;
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

bool consoleKeysReadable() { return isConsole(STD_INPUT_HANDLE); }

int readConsoleKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!isConsole(STD_INPUT_HANDLE)) return -1;
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0) return -1;
    // The first key event answers, whether the key went down or up; its
    // character is given in the program's code page.
    if (record.EventType != KEY_EVENT) continue;
    wchar_t character = record.Event.KeyEvent.uChar.UnicodeChar;
    if (character == 0) return 0;
    return keyOfCharacterText(programTextFromWide(std::wstring(1, character)));
  }
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

uint32_t tickCount() { return GetTickCount(); }

// ---- Output -----------------------------------------------------------

namespace {

// A console shows UTF-16, so Japanese text reads right whatever its code
// page; a file or a pipe gets the program's bytes.  A lead byte at the end
// of one write waits for its trail byte.
struct ConsoleText {
  bool checked = false;
  bool console = false;
  CutCharacter cut;
};
ConsoleText consoleText[2];

// The stream's state, asked once whether it is a console: a standard
// stream keeps its place for the whole run.
ConsoleText& checkedState(OutputStream stream) {
  bool toOutput = stream == OutputStream::standardOutput;
  ConsoleText& state = consoleText[toOutput ? 0 : 1];
  if (!state.checked) {
    state.checked = true;
    state.console = isConsole(toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  }
  return state;
}

// A pipe whose reader has gone answers with one of the pipe errors, which
// the C runtime does not all turn into EPIPE.
WriteOutcome outcomeOfStream(bool succeeded) {
  if (succeeded) return WriteOutcome::written;
  DWORD error = GetLastError();
  bool readerGone = errno == EPIPE || error == ERROR_BROKEN_PIPE ||
                    error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
  return readerGone ? WriteOutcome::readerQuit : WriteOutcome::failed;
}

bool writeToConsole(DWORD handleKind, ConsoleText* state, const char* bytes,
                    size_t count) {
  std::string text;
  appendWholeCharacters(&state->cut, bytes, count, &text);
  std::wstring wide = wideFromProgramText(text);
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(handleKind), wide.data(),
                       static_cast<DWORD>(wide.size()), &written,
                       nullptr) != 0;
}

}  // namespace

bool outputIsConsole() {
  return checkedState(OutputStream::standardOutput).console;
}

WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count) {
  bool toOutput = stream == OutputStream::standardOutput;
  DWORD handleKind = toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  FILE* file = toOutput ? stdout : stderr;
  ConsoleText& state = checkedState(stream);
  if (!state.console)
    return outcomeOfStream(fwrite(bytes, 1, count, file) == count);
  if (fflush(file) != 0) return outcomeOfStream(false);
  return writeToConsole(handleKind, &state, bytes, count)
             ? WriteOutcome::written
             : WriteOutcome::failed;
}

// A console shows the stored name itself; a file or a pipe gets its code
// page 932 text.
WriteOutcome emitName(OutputStream stream, const ShownName& name,
                      bool controlsShown) {
  bool toOutput = stream == OutputStream::standardOutput;
  DWORD handleKind = toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  if (!checkedState(stream).console) {
    std::string text(name.text, name.textLength);
    if (controlsShown) replaceControlBytes(&text[0], text.size());
    return emitBytes(stream, text.data(), text.size());
  }
  if (fflush(toOutput ? stdout : stderr) != 0) return outcomeOfStream(false);
  std::wstring wide(name.stored, name.storedLength);
  if (controlsShown) replaceControlUnits(&wide[0], wide.size());
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(handleKind), wide.data(),
                       static_cast<DWORD>(wide.size()), &written, nullptr) != 0
             ? WriteOutcome::written
             : WriteOutcome::failed;
}

WriteOutcome emitFlush(OutputStream stream) {
  FILE* file = stream == OutputStream::standardOutput ? stdout : stderr;
  return outcomeOfStream(fflush(file) == 0);
}
