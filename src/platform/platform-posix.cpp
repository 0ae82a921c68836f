// The platform layer over POSIX.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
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
#include <unordered_map>

#include "platform/boundary-posix.h"
#include "platform/platform.h"
#include "text/text.h"

extern char** environ;

const PathStyle nativePathStyle = PathStyle::posix;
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

char* heapCopy(const std::string& text) {
  return duplicateBytes(text.data(), text.size());
}

// Where output leaves the process.  The C library's streams give up on a
// write that a signal interrupts and drop what their buffer held, so the
// program writes the descriptors itself: into a file or a pipe the report
// goes in large blocks, to a terminal (and standard error) at once, so
// that each line shows as it comes.
struct OutputPlace {
  int descriptor;
  char* buffer;
  size_t capacity;  // 0: written at once
  size_t used;
};
OutputPlace outputPlaces[2] = {{STDOUT_FILENO, nullptr, 0, 0},
                               {STDERR_FILENO, nullptr, 0, 0}};

OutputPlace& placeOf(OutputStream stream) {
  return outputPlaces[stream == OutputStream::standardOutput ? 0 : 1];
}

void bufferStandardOutput() {
  static char buffer[64 * 1024];
  if (outputIsConsole()) return;
  outputPlaces[0].buffer = buffer;
  outputPlaces[0].capacity = sizeof buffer;
}

// Writes all the bytes: a write that a signal interrupts, or that takes
// only a part, goes on with the rest; a descriptor that is not ready (one
// set to non-blocking by whoever shares it) is waited for.
WriteOutcome writeAll(int descriptor, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = write(descriptor, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready = {descriptor, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else {
      return written < 0 && errno == EPIPE ? WriteOutcome::readerQuit
                                           : WriteOutcome::failed;
    }
  }
  return WriteOutcome::written;
}

WriteOutcome flushPlace(OutputPlace& place) {
  size_t used = place.used;
  place.used = 0;  // after a failure the bytes are dropped, not tried again
  return writeAll(place.descriptor, place.buffer, used);
}

}  // namespace

char* (*argumentCopy)(const char* bytes, size_t count) = duplicateBytes;

bool platformStart(int* argumentCount, char*** arguments) {
  // Output to a pipe that closes early ends the run quietly, as other
  // commands end, also where the parent ignored or blocked the signal.
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  bufferStandardOutput();
  startBoundary();
  // Arguments that read the same need no copy, and a vector of them none:
  // the process's own vector and strings live to the end as well.
  int first = 0;
  while (first < *argumentCount && isProgramText((*arguments)[first])) ++first;
  if (first == *argumentCount) return true;
  char** converted =
      static_cast<char**>(malloc(sizeof(char*) * (*argumentCount + 1)));
  if (converted == nullptr) return false;
  for (int index = 0; index < *argumentCount; ++index) {
    char* native = (*arguments)[index];
    if (index < first || isProgramText(native)) {
      converted[index] = native;
      continue;
    }
    std::string shown = programTextOf(native);
    converted[index] = argumentCopy(shown.data(), shown.size());
    if (converted[index] == nullptr) {
      while (index-- > 0)
        if (converted[index] != (*arguments)[index]) free(converted[index]);
      free(converted);
      return false;
    }
  }
  converted[*argumentCount] = nullptr;
  // Kept for the whole run: the expanded argument list points into it.
  static char** startArguments = nullptr;
  startArguments = converted;
  *arguments = startArguments;
  return true;
}

void endProcess(int exitCode) {
  restoreTerminal();
  flushOutput(OutputStream::standardOutput);
  flushOutput(OutputStream::standardError);
  std::exit(exitCode);
}

namespace {

// The program file does not change while it runs, and start-up asks for
// it more than once: it is resolved once.
const std::string& nativeRunningProgram() {
  static const std::string native = [] {
    char* path = realpath("/proc/self/exe", nullptr);
    std::string resolved = path ? path : "";
    free(path);
    return resolved;
  }();
  return native;
}

}  // namespace

char* runningProgramFile() {
  const std::string& native = nativeRunningProgram();
  return native.empty() ? nullptr : heapCopy(programTextOf(native.c_str()));
}

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

char* absoluteCopy(const std::string& path) {
  char* absolute = realpath(path.c_str(), nullptr);
  if (absolute == nullptr) return nullptr;
  char* shown = heapCopy(programTextOf(absolute));
  free(absolute);
  return shown;
}

}  // namespace

char* searchProgramPath(const char* programName) {
  if (programName == nullptr || *programName == '\0' ||
      strchr(programName, '/'))
    return nullptr;
  std::string bareName = nativePathOf(programName);
  // The directory of the running program first, then the current
  // directory, then the command search path.
  std::string candidate = nativeRunningProgram();
  if (!candidate.empty()) {
    candidate.erase(candidate.rfind('/') + 1);
    candidate += bareName;
    if (isExecutableFile(candidate)) return absoluteCopy(candidate);
  }
  if (isExecutableFile(bareName)) return absoluteCopy(bareName);
  const char* path = getenv("PATH");
  while (path != nullptr && *path != '\0') {
    const char* end = strchr(path, ':');
    std::string directory(path, end ? static_cast<size_t>(end - path)
                                    : strlen(path));
    if (directory.empty()) directory = ".";
    std::string candidate = directory + "/" + bareName;
    if (isExecutableFile(candidate)) return absoluteCopy(candidate);
    path = end ? end + 1 : nullptr;
  }
  return nullptr;
}

namespace {

const char* nativeEnvironmentValue(const char* name) {
  if (const char* exact = getenv(name)) return exact;
  size_t length = strlen(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr;
       ++entry) {
    if (strncasecmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return *entry + length + 1;
  }
  return nullptr;
}

}  // namespace

const char* environmentValue(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  const char* native = nativeEnvironmentValue(nativePathOf(name).c_str());
  if (native == nullptr) return nullptr;
  // The converted values live as long as the process, as getenv's do.
  static std::unordered_map<std::string, std::string> converted;
  std::string& value = converted[native];
  value = programTextOf(native);
  return value.c_str();
}

// ---- File system ------------------------------------------------------

namespace {

bool statOf(const char* programPath, struct stat* status) {
  std::string storage;
  return stat(nativePathFor(programPath, &storage), status) == 0;
}

// Whether a name right below the root is an existing directory.  Every
// absolute file argument asks this about its first component, in every
// pass, so the answer is kept for the run: the top of the file system does
// not change while one command line is listed.
bool isRootDirectory(const std::string& firstComponent) {
  static std::unordered_map<std::string, bool> known;
  auto found = known.find(firstComponent);
  if (found != known.end()) return found->second;
  struct stat status;
  bool directory =
      statOf(firstComponent.c_str(), &status) && S_ISDIR(status.st_mode);
  known.emplace(firstComponent, directory);
  return directory;
}

}  // namespace

bool argumentNamesPath(const char* argument) {
  if (argument[0] != '/') return false;
  // The component test comes first: it is answered from what is known,
  // where the test of the whole path would cost a query per argument.
  const char* secondSlash = strchr(argument + 1, '/');
  if (secondSlash != nullptr && secondSlash != argument + 1 &&
      isRootDirectory(std::string(
          argument, static_cast<size_t>(secondSlash - argument))))
    return true;
  struct stat status;
  return statOf(argument, &status);
}

namespace {

// The stream of a file opened for reading.  A header walk seeks often, and
// the C library pays for every seek and tell of its own streams with system
// calls and a new read.  This stream reads a file that can be read at an
// offset (pread: an ordinary file, a block device) at a position kept in
// the process, and streamSeek and streamTell move inside the bytes already
// read without the C library, so a walk that stays inside its first read
// costs one read.  Any other file (a FIFO, a pipe, a terminal) is read in
// turn, and its seeks and tells go to the kernel as those of a plain
// stream do, so they fail where the file cannot seek.
constexpr size_t streamBufferSize = 8192;
// Beyond this offset a seek is left to the kernel to judge, which knows
// the largest offset the file system allows.
constexpr off64_t largestTrustedOffset = 0x7FFFFFFF;

enum class Access { unknown, atOffset, inTurn };

struct PositionedFile {
  int descriptor = -1;
  Access access = Access::unknown;
  off64_t position = 0;  // at an offset: where the next read begins
  off64_t end = -1;      // the file's length where a read has met it
  // Bytes read into the buffer from offset 0 before the stream's first
  // read asked for them (-1: none).
  ssize_t readAhead = -1;
  FILE* stream = nullptr;
  bool shared = false;   // this is the one record kept for reuse
  char buffer[streamBufferSize];
};

// Files are opened, read and closed one after another, so one record
// serves them all; a second file open at the same time gets its own.
PositionedFile sharedFile;
bool sharedFileInUse = false;

PositionedFile* takeFileRecord() {
  PositionedFile* file = nullptr;
  if (!sharedFileInUse) {
    sharedFileInUse = true;
    file = &sharedFile;
    file->shared = true;
  } else {
    file = new (std::nothrow) PositionedFile;
    if (file == nullptr) return nullptr;
    file->shared = false;
  }
  file->access = Access::unknown;
  file->position = 0;
  file->end = -1;
  file->readAhead = -1;
  return file;
}

void releaseFileRecord(PositionedFile* file) {
  if (file->shared)
    sharedFileInUse = false;
  else
    delete file;
}

// Counts `count` bytes read at the position, of `size` asked for.
void advance(PositionedFile* file, ssize_t count, size_t size) {
  file->position += count;
  // A read at an offset comes back short only at the end of the file, so
  // one that brought bytes tells the length without a seek to the end (one
  // that brought none may have begun past the end).
  if (count > 0 && static_cast<size_t>(count) < size)
    file->end = file->position;
  else if (file->position > file->end)
    file->end = -1;  // the file has grown since: no longer known
}

ssize_t readPositioned(void* cookie, char* buffer, size_t size) {
  PositionedFile* file = static_cast<PositionedFile*>(cookie);
  ssize_t ahead = file->readAhead;
  file->readAhead = -1;
  if (ahead >= 0 && buffer == file->buffer && file->position == 0) {
    // The first fill of the buffer finds its bytes there already.
    ssize_t count = static_cast<size_t>(ahead) < size
                        ? ahead
                        : static_cast<ssize_t>(size);
    advance(file, count, size);
    return count;
  }
  if (file->access != Access::inTurn) {
    ssize_t count = pread(file->descriptor, buffer, size, file->position);
    if (count >= 0 || errno != ESPIPE || file->access == Access::atOffset) {
      file->access = Access::atOffset;
      if (count >= 0) advance(file, count, size);
      return count;
    }
    file->access = Access::inTurn;
  }
  return read(file->descriptor, buffer, size);
}

// Before the first read nothing tells how the file is read: a read of
// nothing at an offset fails with ESPIPE exactly where it cannot be.
void learnAccess(PositionedFile* file) {
  if (file->access != Access::unknown) return;
  char none;
  file->access = pread(file->descriptor, &none, 0, 0) < 0 && errno == ESPIPE
                     ? Access::inTurn
                     : Access::atOffset;
}

// The position a seek asks for, as the kernel would take it, or -1.
off64_t seekTarget(PositionedFile* file, off64_t offset, int whence) {
  off64_t target = offset;
  if (whence == SEEK_END && file->end >= 0) {
    if (__builtin_add_overflow(file->end, offset, &target)) {
      errno = EOVERFLOW;
      return -1;
    }
  } else if (whence == SEEK_END) {
    target = lseek64(file->descriptor, offset, SEEK_END);
    if (target < 0) return -1;
  } else if (whence == SEEK_CUR) {
    if (__builtin_add_overflow(file->position, offset, &target)) {
      errno = EOVERFLOW;
      return -1;
    }
  } else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (target > largestTrustedOffset &&
      lseek64(file->descriptor, target, SEEK_SET) < 0)
    return -1;
  return target;
}

int seekPositioned(void* cookie, off64_t* offset, int whence) {
  PositionedFile* file = static_cast<PositionedFile*>(cookie);
  learnAccess(file);
  off64_t target = file->access == Access::inTurn
                       ? lseek64(file->descriptor, *offset, whence)
                       : seekTarget(file, *offset, whence);
  if (target < 0) return -1;
  if (file->access == Access::atOffset) file->position = target;
  *offset = target;
  return 0;
}

int closePositioned(void* cookie) {
  PositionedFile* file = static_cast<PositionedFile*>(cookie);
  int result = close(file->descriptor);
  file->stream = nullptr;  // the C library frees it
  releaseFileRecord(file);
  return result;
}

// Making a stream and linking it into the C library's list of streams,
// then unlinking and freeing it, costs more than the header walk of a
// small file.  So the shared record keeps its stream from one file to the
// next: closeFile closes only the descriptor, and the next open empties
// the stream's buffer and indicators, which leaves it as a new stream is.
// The fields are those of the C library's stream record that its header
// declares.  A stream whose reads went through a pushback area of its own
// is not kept.
#if defined(__GLIBC__)
bool canRestart(const FILE* stream, const PositionedFile* file) {
  return stream->_IO_buf_base == file->buffer &&
         stream->_IO_read_base == file->buffer &&
         stream->_IO_save_base == nullptr;
}

void restartStream(FILE* stream) {
  clearerr_unlocked(stream);
  stream->_IO_read_base = stream->_IO_buf_base;
  stream->_IO_read_ptr = stream->_IO_buf_base;
  stream->_IO_read_end = stream->_IO_buf_base;
  stream->_offset = -1;  // not known, as in a new stream
}
#endif

FILE* positionedStream(int descriptor, PositionedFile** record) {
  PositionedFile* file = takeFileRecord();
  if (file == nullptr) return nullptr;
  file->descriptor = descriptor;
#if defined(__GLIBC__)
  if (file->stream != nullptr) {
    restartStream(file->stream);
    *record = file;
    return file->stream;
  }
#endif
  cookie_io_functions_t functions = {readPositioned, nullptr, seekPositioned,
                                     closePositioned};
  FILE* stream = fopencookie(file, "rb", functions);
  if (stream == nullptr) {
    releaseFileRecord(file);
    return nullptr;
  }
  setvbuf(stream, file->buffer, _IOFBF, sizeof file->buffer);
  file->stream = stream;
  *record = file;
  return stream;
}

int openForReading(const char* path) {
  // O_NONBLOCK keeps a FIFO without a writer, or a terminal, from holding
  // the run; it changes nothing for an ordinary file.
  std::string storage;
  return open(nativePathFor(path, &storage), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A plain stream, where memory for the stream's own record is short.
FILE* plainStream(int descriptor) {
  FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) close(descriptor);
  return stream;
}

// The record of a stream read at an offset whose buffer holds the bytes
// just before its position: the bytes that seeks and tells can be served
// from.  Null for any other stream, and while a pushed-back byte that
// differs from the one read lives in a buffer of its own.  The pointers of
// the C library's stream record are part of its binary interface, as the
// getc_unlocked macro of its header shows.
PositionedFile* servedFromBuffer(FILE* stream) {
#if defined(__GLIBC__)
  PositionedFile* file = sharedFileInUse && sharedFile.stream == stream
                             ? &sharedFile
                             : nullptr;
  if (file == nullptr || file->access != Access::atOffset) return nullptr;
  if (stream->_IO_read_base != file->buffer ||
      stream->_IO_read_end > file->buffer + sizeof file->buffer)
    return nullptr;
  return file;
#else
  return nullptr;
#endif
}

#if defined(__GLIBC__)
// The file offsets of the first byte in the stream's buffer and of the
// byte that the stream reads next.
off64_t bufferStart(const PositionedFile* file, const FILE* stream) {
  return file->position - (stream->_IO_read_end - stream->_IO_read_base);
}

off64_t streamPosition(const PositionedFile* file, const FILE* stream) {
  return file->position - (stream->_IO_read_end - stream->_IO_read_ptr);
}

// A seek inside the buffer moves the read pointer, as the C library does
// for its own streams, and clears the end-of-file indicator as fseeko
// does.  False when the target lies outside.
bool seekInBuffer(PositionedFile* file, FILE* stream, off64_t target) {
  off64_t start = bufferStart(file, stream);
  if (target < start || target > file->position) return false;
  stream->_IO_read_ptr = stream->_IO_read_base + (target - start);
  stream->_flags &= ~_IO_EOF_SEEN;
  return true;
}
#endif

}  // namespace

namespace {

int32_t attributesOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return 0x10;
  if (S_ISREG(status.st_mode)) return 0x20;
  return 0;  // a device, a FIFO, a socket: neither directory nor archive
}

// The stream that the last attribute query opened, kept for the open of
// the same path that follows it.
struct KeptStream {
  FILE* stream = nullptr;
  // The path it was opened by, copied: a fixed buffer, as the string of
  // each argument would otherwise be allocated and compared again.
  char path[4096];
};
KeptStream kept;

// Keeps the stream for an open of `path`; a path too long to copy is
// opened again instead.
void keepStream(FILE* stream, const char* path) {
  size_t size = strlen(path) + 1;
  if (size > sizeof kept.path) {
    closeFile(stream);
    return;
  }
  memcpy(kept.path, path, size);
  kept.stream = stream;
}

void closeKeptStream() {
  if (kept.stream != nullptr) closeFile(kept.stream);
  kept.stream = nullptr;
}

// The kept stream when it is that of `path`; any other is closed.
FILE* takeKeptStream(const char* path) {
  FILE* stream = kept.stream;
  kept.stream = nullptr;
  if (stream != nullptr && strcmp(kept.path, path) != 0) {
    closeFile(stream);
    stream = nullptr;
  }
  return stream;
}

// Reads the first bytes of a newly opened file into its stream, which is
// the read that its first byte needs anyway.  A directory opens like a
// file and fails only here, with EISDIR.  Returns the attribute bits; the
// stream of a directory is closed.
int32_t readAheadAtQuery(FILE* stream, PositionedFile* file) {
  ssize_t count = pread(file->descriptor, file->buffer, sizeof file->buffer, 0);
  int32_t attributes = 0x10;
  if (count >= 0) {
    file->access = Access::atOffset;
    file->readAhead = count;
    attributes = 0x20;
  } else if (errno == ESPIPE) {
    file->access = Access::inTurn;
    attributes = 0;
  } else if (errno != EISDIR) {
    // Any other failure shows again at the first read; the status says
    // what the file is.
    struct stat status;
    attributes =
        fstat(file->descriptor, &status) == 0 ? attributesOf(status) : 0;
  }
  if (attributes == 0x10) closeFile(stream);
  return attributes;
}

}  // namespace

int32_t queryFileAttributes(const char* path) {
  closeKeptStream();  // not opened after its query, so not wanted
  if (path == nullptr) return -1;
  int descriptor = openForReading(path);
  if (descriptor >= 0) {
    PositionedFile* file;
    FILE* stream = positionedStream(descriptor, &file);
    if (stream != nullptr) {
      int32_t attributes = readAheadAtQuery(stream, file);
      if (attributes != 0x10) {
        keepStream(stream, path);
      }
      return attributes;
    }
    close(descriptor);
  }
  // A path that does not open may still exist (without the right to read
  // it, a socket): the status says.
  struct stat status;
  return statOf(path, &status) ? attributesOf(status) : -1;
}

int closeFile(FILE* stream) {
#if defined(__GLIBC__)
  if (sharedFileInUse && sharedFile.stream == stream &&
      canRestart(stream, &sharedFile)) {
    int result = close(sharedFile.descriptor);
    sharedFile.descriptor = -1;
    sharedFileInUse = false;
    return result;
  }
#endif
  return fclose(stream);
}

FILE* openFileForReading(const char* path) {
  if (FILE* stream = takeKeptStream(path)) return stream;
  int descriptor = openForReading(path);
  if (descriptor < 0) return nullptr;
  PositionedFile* file;
  FILE* stream = positionedStream(descriptor, &file);
  return stream != nullptr ? stream : plainStream(descriptor);
}

int streamSeek(FILE* stream, int64_t offset, int whence) {
#if defined(__GLIBC__)
  if (PositionedFile* file = servedFromBuffer(stream)) {
    // The walk's usual seek, a skip forward inside the bytes already read,
    // can neither overflow nor leave the buffer.
    if (whence == SEEK_CUR && offset >= 0 &&
        offset <= stream->_IO_read_end - stream->_IO_read_ptr &&
        seekInBuffer(file, stream, streamPosition(file, stream) + offset))
      return 0;
    off64_t target = offset;
    if (whence == SEEK_CUR) {
      // From the stream's position, which lies behind the file's.
      if (__builtin_add_overflow(streamPosition(file, stream),
                                 static_cast<off64_t>(offset), &target)) {
        errno = EOVERFLOW;
        return -1;
      }
      whence = SEEK_SET;
    }
    target = seekTarget(file, target, whence);
    if (target < 0) return -1;
    if (seekInBuffer(file, stream, target)) return 0;
    return fseeko(stream, target, SEEK_SET) == 0 ? 0 : -1;
  }
#endif
  return fseeko(stream, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int64_t streamTell(FILE* stream) {
#if defined(__GLIBC__)
  if (PositionedFile* file = servedFromBuffer(stream))
    return streamPosition(file, stream);
#endif
  return static_cast<int64_t>(ftello(stream));
}

// ---- Directory search -------------------------------------------------

namespace {

struct EntrySearch {
  DIR* directory = nullptr;
  std::string namePattern;
  // One flag per byte of the pattern, set for a "?" that stands for a lost
  // character; null when there is none.
  std::unique_ptr<bool[]> literal;
  std::string single;  // the one entry of a pattern without wildcards
  bool singlePending = false;
  std::string current;  // the entry last returned, as the program spells it
};
EntrySearch search;

// Marks the literal "?" bytes of the last `length` bytes of `pattern`, the
// search's name pattern; true when a typed wildcard remains.
bool markWildcards(const char* pattern, size_t length) {
  size_t offset = strlen(pattern) - length;
  search.literal.reset();
  bool wildcards = false;
  for (size_t index = 0; index < length; ++index) {
    char byte = pattern[offset + index];
    if (byte != '*' && byte != '?') continue;
    if (isTypedWildcard(pattern, offset + index)) {
      wildcards = true;
      continue;
    }
    if (!search.literal) search.literal.reset(new bool[length]());
    search.literal[index] = true;
  }
  return wildcards;
}

}  // namespace

bool isTypedWildcard(const char* text, size_t index) {
  return (text[index] == '*' || text[index] == '?') &&
         !standsForLostCharacter(text, index);
}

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
    const char* name = entry->d_name;
    if (!isProgramText(name)) {
      search.current = programTextOf(name);
      name = search.current.c_str();
    }
    if (matchesWildcardPattern(search.namePattern.c_str(), name,
                               search.literal.get()))
      return name;
  }
  closeEntrySearch();
  return nullptr;
}

const char* findFirstEntry(const char* pattern) {
  closeEntrySearch();
  if (pattern == nullptr || *pattern == '\0') return nullptr;
  const char* slash = strrchr(pattern, '/');
  std::string directory =
      slash ? std::string(pattern, static_cast<size_t>(slash - pattern) + 1)
            : std::string("./");
  search.namePattern = slash ? slash + 1 : pattern;
  if (!markWildcards(pattern, search.namePattern.size())) {
    struct stat status;
    if (search.namePattern.empty() || !statOf(pattern, &status))
      return nullptr;
    search.single = search.namePattern;
    search.singlePending = true;
    return findNextEntry();
  }
  search.directory = opendir(nativePathOf(directory.c_str()).c_str());
  return findNextEntry();
}

// ---- Console ----------------------------------------------------------

// Standard output keeps its place for the whole run, and the report asks
// about it for every line: the answer is taken once.
bool outputIsConsole() {
  static const bool console = isatty(STDOUT_FILENO) != 0;
  return console;
}

int consoleWindowHeight() {
  struct winsize size;
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return -1;
  return size.ws_row;
}

namespace {

// How long a byte may take to follow an escape byte and still belong to
// the same key.  Terminals send a key's sequence in one write, so a short
// wait tells an arrow key from a lone Esc.
constexpr int escapeFollowMilliseconds = 50;
// Gap after which the bytes of one key are taken to be over.
constexpr int keyBytesGapMilliseconds = 10;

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

// One key press, which may arrive as several bytes: a lone escape byte is
// Esc; an escape byte that another follows at once starts the sequence of
// a key such as an arrow or a function key, which gives no character.  The
// rest of a key's bytes is dropped, so none of them reaches the next
// reader of the terminal.
int readOneKey() {
  int key = readByte();
  if (key == 0x1B) {
    if (readByteWithin(escapeFollowMilliseconds) < 0) return key;
    key = 0;
  }
  if (key < 0) return key;
  // A character of several bytes (a half-width katakana typed in a UTF-8
  // terminal) comes as one write: it is one key, in the program's bytes.
  unsigned char bytes[8] = {static_cast<unsigned char>(key)};
  size_t count = 1;
  for (int next; (next = readByteWithin(keyBytesGapMilliseconds)) >= 0;)
    if (count < sizeof bytes) bytes[count++] = static_cast<unsigned char>(next);
  return key >= 0x80 ? keyOfNativeCharacter(bytes, count) : key;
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
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &keyMode) == 0) key = readOneKey();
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
  OutputPlace& place = placeOf(stream);
  if (place.used + count > place.capacity && place.used > 0) {
    WriteOutcome outcome = flushPlace(place);
    if (outcome != WriteOutcome::written) return outcome;
  }
  if (count >= place.capacity) return writeAll(place.descriptor, bytes, count);
  memcpy(place.buffer + place.used, bytes, count);
  place.used += count;
  return WriteOutcome::written;
}

WriteOutcome emitBytes(OutputStream stream, const char* bytes, size_t count) {
  return writeNativeText(stream, bytes, count);
}

WriteOutcome emitName(OutputStream stream, const char* name, size_t count) {
  return writeNativeName(stream, name, count);
}

WriteOutcome emitFlush(OutputStream stream) {
  return flushPlace(placeOf(stream));
}
