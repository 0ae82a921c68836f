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
#include <unordered_map>
#include <vector>

#include "platform/boundary-win32.h"
#include "platform/platform.h"
#include "platform/reader.h"
#include "platform/shift_jis.h"

// The MinGW start-up code would expand wildcard arguments itself; the
// program expands them, with its own sort, so it must see them as typed.
extern "C" {
int _dowildcard = 0;
}

const PathStyle nativePathStyle = PathStyle::windows;
const bool namesStoredAsTyped = false;
const bool longHelpOptions = false;

// ---- Names across the boundary ----------------------------------------

namespace {

// Wide spellings of path components that code page 932 cannot carry, so
// that such a name reaches the file system as it was found.
std::unordered_map<std::string, std::wstring> wideSpelling;

// Where the component that starts at `start` ends: at a "\" that is a
// character of its own, a "/", or the end.
size_t componentEnd(const std::string& text, size_t start) {
  size_t at = start;
  while (at < text.size() && text[at] != '\\' && text[at] != '/')
    at += (isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size())
              ? 2
              : 1;
  return at;
}

size_t wideComponentEnd(const std::wstring& text, size_t start) {
  size_t at = text.find_first_of(L"\\/", start);
  return at == std::wstring::npos ? text.size() : at;
}

// The program's spelling of a wide text, remembering every component
// whose spelling does not convert back to it.  Separators are one
// character on both sides, so the components pair up.
std::string programTextOf(const std::wstring& wide) {
  std::string shown = programTextFromWide(wide);
  size_t shownStart = 0, wideStart = 0;
  while (shownStart <= shown.size() && wideStart <= wide.size()) {
    size_t shownEnd = componentEnd(shown, shownStart);
    size_t wideEnd = wideComponentEnd(wide, wideStart);
    std::string shownPart = shown.substr(shownStart, shownEnd - shownStart);
    std::wstring widePart = wide.substr(wideStart, wideEnd - wideStart);
    if (wideFromProgramText(shownPart) != widePart)
      wideSpelling[shownPart] = widePart;
    shownStart = shownEnd + 1;
    wideStart = wideEnd + 1;
  }
  return shown;
}

std::wstring widePathOf(const char* programPath) {
  std::string path(programPath);
  std::wstring wide;
  for (size_t start = 0; start <= path.size();) {
    size_t end = componentEnd(path, start);
    std::string part = path.substr(start, end - start);
    auto known = wideSpelling.find(part);
    wide += known != wideSpelling.end() ? known->second : wideFromProgramText(part);
    if (end < path.size()) wide += static_cast<wchar_t>(path[end]);
    start = end + 1;
  }
  return wide;
}

// Whether the "?" at `index` stands for a character of the wide spelling
// of its component that code page 932 lacks.
bool standsForLostCharacter(const char* text, size_t index) {
  if (text[index] != '?' || wideSpelling.empty()) return false;
  std::string path(text);
  size_t start = 0;
  size_t end = componentEnd(path, start);
  while (end < index) {
    start = end + 1;
    end = componentEnd(path, start);
  }
  auto known = wideSpelling.find(path.substr(start, end - start));
  if (known == wideSpelling.end()) return false;
  std::vector<size_t> lostAt;
  programTextFromWide(known->second, &lostAt);
  return std::find(lostAt.begin(), lostAt.end(), index - start) != lostAt.end();
}

char* heapCopy(const std::string& text) {
  return duplicateBytes(text.data(), text.size());
}

}  // namespace

// ---- Process ----------------------------------------------------------

char* (*argumentCopy)(const char* bytes, size_t count) = duplicateBytes;

namespace {

// The program texts of `count` wide arguments in a new vector that ends in
// a null entry; null when memory ran out, with nothing left allocated.
char** programArguments(wchar_t** wide, int count) {
  char** converted = static_cast<char**>(malloc(sizeof(char*) * (count + 1)));
  if (converted == nullptr) return nullptr;
  for (int index = 0; index < count; ++index) {
    std::string shown = programTextOf(wide[index]);
    converted[index] = argumentCopy(shown.data(), shown.size());
    if (converted[index] == nullptr) {
      while (index-- > 0) free(converted[index]);
      free(converted);
      return nullptr;
    }
  }
  converted[count] = nullptr;
  return converted;
}

}  // namespace

bool platformStart(int* argumentCount, char*** arguments) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return false;
  char** converted = programArguments(wide, count);
  LocalFree(wide);
  if (converted == nullptr) return false;
  *argumentCount = count;
  *arguments = converted;
  return true;
}

void endProcess(int exitCode) {
  runProcessEndHook();
  flushOutput(OutputStream::standardOutput);
  flushOutput(OutputStream::standardError);
  std::exit(exitCode);
}

char* runningProgramFile() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return heapCopy(programTextOf(std::wstring(path, length)));
}

char* searchProgramPath(const char* bareName) {
  std::wstring name = widePathOf(bareName);
  wchar_t probe[1];
  DWORD needed = SearchPathW(nullptr, name.c_str(), nullptr, 1, probe, nullptr);
  if (needed == 0) return nullptr;
  std::wstring path(needed + 1, L'\0');
  DWORD length = SearchPathW(nullptr, name.c_str(), nullptr, needed + 1,
                             &path[0], nullptr);
  if (length == 0 || length > needed) return nullptr;
  path.resize(length);
  return heapCopy(programTextOf(path));
}

const char* environmentValue(const char* name) {
  // The C runtime's environment lookup ignores letter case on Windows.
  if (name == nullptr || *name == '\0') return nullptr;
  const wchar_t* value = _wgetenv(widePathOf(name).c_str());
  if (value == nullptr) return nullptr;
  static std::unordered_map<std::string, std::string> converted;
  std::string& text = converted[name];
  text = programTextOf(value);
  return text.c_str();
}

// ---- Configuration files ----------------------------------------------

char* userConfigPath() { return nullptr; }

bool openConfigText(const char* path, ByteReader* reader, std::string*) {
  openFileReader(path, reader);
  return readerIsOpen(reader);
}

// ---- File system ------------------------------------------------------

bool isTypedWildcard(const char* text, size_t index) {
  return (text[index] == '*' || text[index] == '?') &&
         !standsForLostCharacter(text, index);
}

int32_t queryFileAttributes(const char* path) {
  DWORD attributes = GetFileAttributesW(widePathOf(path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES
             ? -1
             : static_cast<int32_t>(attributes);
}

bool argumentNamesPath(const char*) { return false; }

std::wstring nativeWidePath(const char* programPath) {
  return widePathOf(programPath);
}

// ---- Directory search -------------------------------------------------

namespace {

HANDLE searchHandle = INVALID_HANDLE_VALUE;
WIN32_FIND_DATAW foundEntry;
std::string foundName;  // the entry's name as the program spells it

const char* foundEntryName() {
  foundName = programTextOf(foundEntry.cFileName);
  return foundName.c_str();
}

}  // namespace

void closeEntrySearch() {
  if (searchHandle != INVALID_HANDLE_VALUE) FindClose(searchHandle);
  searchHandle = INVALID_HANDLE_VALUE;
}

const char* findFirstEntry(const char* pattern) {
  closeEntrySearch();
  searchHandle = FindFirstFileW(widePathOf(pattern).c_str(), &foundEntry);
  return searchHandle == INVALID_HANDLE_VALUE ? nullptr : foundEntryName();
}

const char* findNextEntry() {
  if (searchHandle == INVALID_HANDLE_VALUE) return nullptr;
  if (!FindNextFileW(searchHandle, &foundEntry)) {
    closeEntrySearch();
    return nullptr;
  }
  return foundEntryName();
}

// ---- Console ----------------------------------------------------------

namespace {

bool isConsole(DWORD handleKind) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(handleKind), &mode) != 0;
}

}  // namespace

bool outputIsConsole() { return isConsole(STD_OUTPUT_HANDLE); }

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
    std::string key = programTextFromWide(std::wstring(1, character));
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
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
  std::string pending;
};
ConsoleText consoleText[2];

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
  std::string text = state->pending + std::string(bytes, count);
  state->pending.clear();
  size_t whole = 0;
  while (whole < text.size()) {
    bool lead = isLeadByte(static_cast<unsigned char>(text[whole]));
    if (lead && whole + 1 == text.size()) break;
    whole += lead ? 2 : 1;
  }
  state->pending = text.substr(whole);
  std::wstring wide = wideFromProgramText(text.substr(0, whole));
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(handleKind), wide.data(),
                       static_cast<DWORD>(wide.size()), &written,
                       nullptr) != 0;
}

}  // namespace

WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count) {
  bool toOutput = stream == OutputStream::standardOutput;
  DWORD handleKind = toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  FILE* file = toOutput ? stdout : stderr;
  ConsoleText& state = consoleText[toOutput ? 0 : 1];
  if (!state.checked) {
    state.checked = true;
    state.console = isConsole(handleKind);
  }
  if (!state.console)
    return outcomeOfStream(fwrite(bytes, 1, count, file) == count);
  if (fflush(file) != 0) return outcomeOfStream(false);
  return writeToConsole(handleKind, &state, bytes, count)
             ? WriteOutcome::written
             : WriteOutcome::failed;
}

// A name found through the wide functions converts back to itself, or
// shows "?" for what code page 932 lacks: the program's spelling is the
// name as the file system stores it.
WriteOutcome emitName(OutputStream stream, const char* name, size_t count) {
  return emitBytes(stream, name, count);
}

WriteOutcome emitFlush(OutputStream stream) {
  FILE* file = stream == OutputStream::standardOutput ? stdout : stderr;
  return outcomeOfStream(fflush(file) == 0);
}
