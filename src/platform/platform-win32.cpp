// The platform layer over the Win32 API.
//
// The program's texts are code page 932 whatever the system's ANSI code
// page, so every name and path goes through the wide (W) functions with an
// explicit conversion; with code page 932 as the ANSI code page the results
// are those of the A functions.

#include <windows.h>
#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/boundary-win32.h"
#include "platform/platform.h"
#include "platform/reader.h"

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

bool isLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Where the component that starts at `start` ends: at a "\" that is a
// character of its own, a "/", or the end.
size_t componentEnd(const std::string& text, size_t start) {
  size_t at = start;
  while (at < text.size() && text[at] != '\\' && text[at] != '/')
    at += (isLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size())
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

char* heapCopy(const std::string& text) {
  char* copy = static_cast<char*>(malloc(text.size() + 1));
  if (copy != nullptr) memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// ---- Process ----------------------------------------------------------

void platformStart(int* argumentCount, char*** arguments) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;  // the C runtime's arguments stay
  char** converted = static_cast<char**>(malloc(sizeof(char*) * (count + 1)));
  if (converted == nullptr) return;
  for (int index = 0; index < count; ++index)
    converted[index] = heapCopy(programTextOf(wide[index]));
  converted[count] = nullptr;
  LocalFree(wide);
  *argumentCount = count;
  *arguments = converted;
}

void endProcess(int exitCode) {
  std::exit(exitCode);  // flushes the stdio streams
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

void writeToConsole(DWORD handleKind, ConsoleText* state, const char* bytes,
                    size_t count) {
  std::string text = state->pending + std::string(bytes, count);
  state->pending.clear();
  size_t whole = 0;
  while (whole < text.size()) {
    bool lead = isLead(static_cast<unsigned char>(text[whole]));
    if (lead && whole + 1 == text.size()) break;
    whole += lead ? 2 : 1;
  }
  state->pending = text.substr(whole);
  std::wstring wide = wideFromProgramText(text.substr(0, whole));
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(handleKind), wide.data(),
                static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

void emitBytes(OutputStream stream, const char* bytes, size_t count) {
  bool toOutput = stream == OutputStream::standardOutput;
  DWORD handleKind = toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  ConsoleText& state = consoleText[toOutput ? 0 : 1];
  if (!state.checked) {
    state.checked = true;
    state.console = isConsole(handleKind);
  }
  if (!state.console) {
    fwrite(bytes, 1, count, toOutput ? stdout : stderr);
    return;
  }
  fflush(toOutput ? stdout : stderr);
  writeToConsole(handleKind, &state, bytes, count);
}

void emitFlush(OutputStream stream) {
  fflush(stream == OutputStream::standardOutput ? stdout : stderr);
}
