// The platform layer over POSIX.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/boundary-posix.h"
#include "platform/platform.h"
#include "io/held_output.h"
#include "io/reader.h"
#include "text/shift_jis.h"
#include "text/keys.h"
#include "text/text.h"
#include "text/unicode.h"

extern char** environ;

const bool namesStoredAsTyped = true;

// ---- Process ----------------------------------------------------------

namespace {

// While a key is awaited the terminal runs without line editing and echo.
// The settings it had before are kept here so that the end of the key, an
// exit and an interrupting signal can all put them back.
struct termios savedTerminal;
volatile sig_atomic_t terminalChanged = 0;

// Safe in a signal handler: tcsetattr is async-signal-safe.
void restoreTerminal() {
  if (terminalChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalChanged = 0;
  }
}

}  // namespace

namespace {

// Where output leaves the process.  The C library's streams give up on a
// write that a signal interrupts and drop what their buffer held, so the
// program writes the descriptors itself (io/held_output.h): into a file or
// a pipe the report goes in large blocks, to a terminal (and standard
// error) at once, so that each line shows as it comes.
HeldOutput outputPlaces[2] = {{STDOUT_FILENO, nullptr, 0, 0},
                              {STDERR_FILENO, nullptr, 0, 0}};

HeldOutput& placeOf(OutputStream stream) {
  return outputPlaces[stream == OutputStream::standardOutput ? 0 : 1];
}

void bufferStandardOutput() {
  static char buffer[64 * 1024];
  if (outputIsConsole()) return;
  outputPlaces[0].block = buffer;
  outputPlaces[0].capacity = sizeof buffer;
}

// The reader of a pipe has gone.  Its signal ends the run as it ends other
// commands; where the parent left the signal ignored or blocked, the write
// met the error instead, and the signal gets its default action now.
[[noreturn]] void endForClosedPipe() {
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);  // a blocked one ends here
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

WriteTry writeOnce(int descriptor, const char* bytes, size_t count) {
  ssize_t written = write(descriptor, bytes, count);
  if (written > 0) return {WriteAnswer::took, static_cast<size_t>(written)};
  if (written == 0) return {WriteAnswer::failed, 0};
  switch (errno) {
    case EINTR: return {WriteAnswer::interrupted, 0};
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return {WriteAnswer::notReady, 0};
    case EPIPE: return {WriteAnswer::readerGone, 0};
    default: return {WriteAnswer::failed, 0};
  }
}

// A descriptor set to non-blocking by whoever shares it is waited for.
void waitUntilWritable(int descriptor) {
  struct pollfd ready = {descriptor, POLLOUT, 0};
  poll(&ready, 1, -1);
}

WriteOutcome endedIfReaderQuit(WriteOutcome outcome) {
  if (outcome == WriteOutcome::readerQuit) endForClosedPipe();
  return outcome;
}

}  // namespace

char* (*argumentCopy)(const char* bytes, size_t count) = duplicateBytes;

namespace {
// Argument 0 as the process got it, for systems without /proc/self/exe.
const char* startName = nullptr;

// The text of a stored name: the stored bytes themselves where they read
// the same, else a converted heap copy; null when memory ran out.
const char* textFor(const char* stored, size_t length) {
  if (isProgramText(stored, length)) return stored;
  std::string text = programTextOf(stored, length);
  return argumentCopy(text.data(), text.size());
}

void setArgument(Argument* made, const char* stored, size_t length,
                 const char* text) {
  *made = Argument{stored, text, nameColumns(stored, length, text, strlen(text)),
                   false, ArgumentNote::none};
}

}  // namespace

bool platformStart(int argumentCount, char** arguments, int* count,
                   Argument** vector) {
  if (argumentCount > 0) startName = arguments[0];
  bufferStandardOutput();
  startBoundary();
  // The stored names are the process's own strings, which live to the end.
  Argument* made = static_cast<Argument*>(
      malloc(sizeof(Argument) * (static_cast<size_t>(argumentCount) + 1)));
  if (made == nullptr) return false;
  for (int index = 0; index < argumentCount; ++index) {
    const char* stored = arguments[index];
    size_t length = strlen(stored);
    const char* text = textFor(stored, length);
    if (text == nullptr) {
      while (index-- > 0)
        if (made[index].text != made[index].stored)
          free(const_cast<char*>(made[index].text));
      free(made);
      return false;
    }
    setArgument(&made[index], stored, length, text);
  }
  made[argumentCount] = Argument{nullptr, nullptr, 0, false};
  *count = argumentCount;
  *vector = made;
  return true;
}

bool newArgument(const char* stored, size_t length, Argument* made) {
  char* storedCopy = duplicateBytes(stored, length);
  if (storedCopy == nullptr) return false;
  const char* text = textFor(storedCopy, length);
  if (text == nullptr) {
    free(storedCopy);
    return false;
  }
  setArgument(made, storedCopy, length, text);
  return true;
}

std::string textOfStoredName(const char* stored, size_t length) {
  return programTextOf(stored, length);
}

NativeString storedNameOfText(const char* text) { return nativeTextOf(text); }

size_t storedLength(const char* stored) { return strlen(stored); }

void endProcess(int exitCode) {
  runProcessEndHook();
  restoreTerminal();
  flushOutput(OutputStream::standardOutput);
  flushOutput(OutputStream::standardError);
  std::exit(exitCode);
}

unsigned processorCount() {
  // The processors the process may run on (taskset, a container's CPU set)
  // in one call; the count of those online would take three and could
  // exceed them.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  return std::thread::hardware_concurrency();
}

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string resolvedPath(const char* path) {
  char* resolved = realpath(path, nullptr);
  std::string result = resolved ? resolved : "";
  free(resolved);
  return result;
}

// The first executable file named `bareName` in the directories of the
// command search path, or the empty string.
std::string onCommandPath(const std::string& bareName) {
  const char* list = getenv("PATH");
  for (std::string directory; nextSearchDirectory(&list, &directory);) {
    std::string candidate = directory + "/" + bareName;
    if (isExecutableFile(candidate)) return candidate;
  }
  return "";
}

// Where there is no /proc/self/exe (a POSIX system other than Linux):
// argument 0 as a path, or found on the command search path as the shell
// found it.
std::string programFromStartName() {
  if (startName == nullptr || *startName == '\0') return "";
  if (strchr(startName, '/') != nullptr) return resolvedPath(startName);
  std::string found = onCommandPath(startName);
  return found.empty() ? found : resolvedPath(found.c_str());
}

// Linux names the program's file in /proc, already resolved: one
// readlink, where realpath would resolve it again component by component.
std::string procSelfExe() {
  char link[4096];
  ssize_t length = readlink("/proc/self/exe", link, sizeof link);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return "";
  return std::string(link, static_cast<size_t>(length));
}

// The program file does not change while it runs, and start-up asks for
// it more than once: it is found once.
const std::string& nativeRunningProgram() {
  static const std::string native = [] {
    std::string resolved = procSelfExe();
    return resolved.empty() ? programFromStartName() : resolved;
  }();
  return native;
}

}  // namespace

StoredPath storedPathOf(const std::string& stored) {
  return {stored, programTextOf(stored.data(), stored.size())};
}

StoredPath storedPathOfText(const char* text) {
  return {nativeTextOf(text), text};
}

bool runningProgramFile(StoredPath* path) {
  const std::string& native = nativeRunningProgram();
  if (native.empty()) return false;
  *path = storedPathOf(native);
  return true;
}

namespace {

bool absolutePath(const std::string& path, StoredPath* absolute) {
  std::string resolved = resolvedPath(path.c_str());
  if (resolved.empty()) return false;
  *absolute = storedPathOf(resolved);
  return true;
}

}  // namespace

bool searchProgramPath(const std::string& bareName, StoredPath* path) {
  if (bareName.empty() || bareName.find('/') != std::string::npos)
    return false;
  // The directory of the running program first, then the current
  // directory, then the command search path.
  const std::string& running = nativeRunningProgram();
  if (!running.empty()) {
    std::string candidate = running.substr(0, running.rfind('/') + 1) + bareName;
    // The running program's own file needs no query: it is there, and
    // its path is resolved.
    if (candidate == running) {
      *path = storedPathOf(running);
      return true;
    }
    if (isExecutableFile(candidate)) return absolutePath(candidate, path);
  }
  if (isExecutableFile(bareName)) return absolutePath(bareName, path);
  std::string found = onCommandPath(bareName);
  return !found.empty() && absolutePath(found, path);
}

const char* storedEnvironmentValue(const char* name) { return getenv(name); }

namespace {

const char* nativeEnvironmentValue(const char* name) {
  return environmentEntryValue(environ, name);
}

}  // namespace

const char* environmentValue(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  const char* native = nativeEnvironmentValue(nativeTextOf(name).c_str());
  if (native == nullptr) return nullptr;
  // The converted values live as long as the process, as getenv's do.
  static std::unordered_map<std::string, std::string> converted;
  std::string& value = converted[native];
  value = programTextOf(native);
  return value.c_str();
}

// ---- Configuration files ----------------------------------------------

const bool perUserConfiguration = true;

bool programTextOfConfiguration(const char* bytes, size_t length,
                                std::string* programText) {
  return programTextOfFile(bytes, length, programText);
}

// ---- File system ------------------------------------------------------

namespace {

// Whether a name right below the root is an existing directory.  Every
// absolute file argument asks this about its first component, so the
// answer is kept for the run: the top of the file system does not change
// while one command line is listed.  Only the main thread asks.
bool isRootDirectory(const std::string& firstComponent) {
  static std::unordered_map<std::string, bool> known;
  auto found = known.find(firstComponent);
  if (found != known.end()) return found->second;
  struct stat status;
  bool directory =
      stat(firstComponent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  known.emplace(firstComponent, directory);
  return directory;
}

// Whether the path exists.  The program asks this of an argument more than
// once (the settings and the wildcards both tell options from paths), so
// the last answer is kept.
bool pathExists(const char* path) {
  static std::string lastPath;
  static bool lastAnswer = false;
  if (!lastPath.empty() && lastPath == path) return lastAnswer;
  struct stat status;
  lastAnswer = stat(path, &status) == 0;
  lastPath = path;
  return lastAnswer;
}

}  // namespace

bool argumentNamesPath(const char* argument) {
  return absoluteArgumentNamesPath(argument, isRootDirectory, pathExists);
}

// ---- Directory search -------------------------------------------------

namespace {

struct EntrySearch {
  DIR* directory = nullptr;
  std::string namePattern;
  std::string single;  // the one entry of a pattern without wildcards
  bool singlePending = false;
};
EntrySearch search;

}  // namespace

void closeEntrySearch() {
  if (search.directory != nullptr) closedir(search.directory);
  search.directory = nullptr;
  search.singlePending = false;
}

const char* findNextEntry() {
  if (search.singlePending) {
    search.singlePending = false;
    return search.single.c_str();
  }
  while (search.directory != nullptr) {
    struct dirent* entry = readdir(search.directory);
    if (entry == nullptr) break;
    if (matchesWildcardPattern(search.namePattern.c_str(), entry->d_name,
                               nativeCharacterLengthAt))
      return entry->d_name;
  }
  closeEntrySearch();
  return nullptr;
}

const char* findFirstEntry(const char* pattern) {
  closeEntrySearch();
  if (pattern == nullptr || *pattern == '\0') return nullptr;
  std::string directory;
  bool wildcards = splitSearchPattern(pattern, &directory, &search.namePattern);
  if (!wildcards) {
    // The running program's own file is there without asking.
    struct stat status;
    if (search.namePattern.empty() ||
        (pattern != nativeRunningProgram() && stat(pattern, &status) != 0))
      return nullptr;
    search.single = search.namePattern;
    search.singlePending = true;
    return findNextEntry();
  }
  search.directory = opendir(directory.c_str());
  return findNextEntry();
}

bool storedSpelling(const char* path, std::string* name) {
  const char* found = findFirstEntry(nativeTextOf(path).c_str());
  if (found != nullptr) *name = programTextOf(found);
  closeEntrySearch();
  return found != nullptr;
}

// ---- Console ----------------------------------------------------------

// Standard output keeps its place for the whole run, and the report asks
// about it for every line: the answer is taken once.
bool outputIsConsole() {
  static const bool console = isatty(STDOUT_FILENO) != 0;
  return console;
}

bool errorIsConsole() { return isatty(STDERR_FILENO) != 0; }

int consoleWindowHeight() {
  struct winsize size;
  if (!outputIsConsole() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return -1;
  return size.ws_row;
}

namespace {

constexpr int interruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int interruptSignalCount =
    sizeof interruptSignals / sizeof interruptSignals[0];
struct sigaction previousActions[interruptSignalCount];
bool signalCaught[interruptSignalCount];

// Caught only where the default action (ending the process) was in force,
// so the default is what the signal gets once the terminal is back.
void restoreTerminalAndRaise(int signalNumber) {
  restoreTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void catchInterrupts() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = restoreTerminalAndRaise;
  sigemptyset(&action.sa_mask);
  for (int index = 0; index < interruptSignalCount; ++index) {
    int signalNumber = interruptSignals[index];
    signalCaught[index] =
        sigaction(signalNumber, nullptr, &previousActions[index]) == 0 &&
        previousActions[index].sa_handler == SIG_DFL &&
        sigaction(signalNumber, &action, nullptr) == 0;
  }
}

void releaseInterrupts() {
  for (int index = 0; index < interruptSignalCount; ++index)
    if (signalCaught[index])
      sigaction(interruptSignals[index], &previousActions[index], nullptr);
}

// One byte from standard input; -1 at the end of input or on an error.
int readByte() {
  for (;;) {
    unsigned char byte;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return -1;
  }
}

// Waits up to `milliseconds` for one more byte; -1 when none came.
int readByteWithin(int milliseconds) {
  struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
  if (poll(&ready, 1, milliseconds) <= 0 || (ready.revents & POLLIN) == 0)
    return -1;
  return readByte();
}

}  // namespace

bool consoleKeysReadable() { return isatty(STDIN_FILENO) != 0; }

int readConsoleKey() {
  struct termios settings;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &settings) != 0)
    return -1;
  struct termios keyMode = settings;
  keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;

  savedTerminal = settings;
  catchInterrupts();
  terminalChanged = 1;
  // TCSAFLUSH discards the input typed before the prompt, held keys'
  // repeats included, as it switches the mode.
  int key = -1;
  // A character of several bytes (a half-width katakana typed in a UTF-8
  // terminal) comes as one write: it is one key, in the program's bytes.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &keyMode) == 0)
    key = keyOfPress(readByte(), readByteWithin, keyOfNativeCharacter);
  restoreTerminal();
  releaseInterrupts();
  return key;
}

void sleepMilliseconds(uint32_t milliseconds) {
  struct timespec span;
  span.tv_sec = static_cast<time_t>(milliseconds / 1000);
  span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  nanosleep(&span, nullptr);
}

uint32_t tickCount() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u +
                          static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(milliseconds);
}

// ---- Output -----------------------------------------------------------

WriteOutcome writeNative(OutputStream stream, const char* bytes,
                         size_t count) {
  return endedIfReaderQuit(holdOrWrite(&placeOf(stream), bytes, count,
                                       writeOnce, waitUntilWritable));
}

WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count) {
  return writeNativeText(stream, bytes, count);
}

WriteOutcome emitName(OutputStream stream, const ShownName& name,
                      bool controlsShown) {
  return writeStoredName(stream, name.stored, name.storedLength, controlsShown);
}

WriteOutcome emitFlush(OutputStream stream) {
  return endedIfReaderQuit(
      releaseHeld(&placeOf(stream), writeOnce, waitUntilWritable));
}
