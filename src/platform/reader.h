// The byte reader that every byte pixdim reads goes through: a file, a
// pipe or a device opened by path, or bytes already in memory.
//
// The header walk reads one byte at a time and skips forward often, so the
// reads are small inline functions on the reader's own buffer, and a seek
// that lands inside the buffered bytes is arithmetic.  Only a refill or a
// seek beyond them reaches the source.
//
// Indicator rules, which the header walk relies on:
// - a read past the end gives endOfInput and sets the end indicator;
// - a read that fails gives endOfInput and sets the error indicator;
// - either indicator stays set, and later reads give endOfInput at once,
//   until a seek succeeds;
// - a successful seek clears both indicators; a seek past the end succeeds
//   and the next read meets the end.
//
// Input that cannot seek (a pipe, a FIFO, a terminal) is read in turn: a
// forward seek reads and discards, and a backward seek succeeds within at
// least the last readerKeptBack bytes read, which the reader keeps.  A seek
// to bytes no longer kept fails and sets the error indicator, so that a walk never reads on
// from a place it did not ask for.
//
// A reader belongs to one thread at a time.
#ifndef PIXDIM_PLATFORM_READER_H_
#define PIXDIM_PLATFORM_READER_H_

#include <cstddef>
#include <cstdint>

#include "native_name.h"

constexpr int endOfInput = -1;

// What the reader reads from.
enum class ReaderSource : uint8_t {
  closed,      // nothing: every read meets the end
  memory,      // bytes in memory, all of them in the window
  positioned,  // a file that can be read at any offset
  inTurn,      // a file read front to back: a pipe, a FIFO, a terminal
};

// A backward seek on input read in turn reaches this far behind the
// furthest byte read: an Exif segment's whole payload.
constexpr size_t readerKeptBack = 64 * 1024;
// The buffer: the kept bytes and one read beyond them.
constexpr size_t readerBufferSize = readerKeptBack + 16 * 1024;

struct ByteReader {
  // The window: the bytes held, [first, limit), of which `next` is the one
  // read next.  first stands at file offset windowOffset.
  const unsigned char* first = nullptr;
  const unsigned char* next = nullptr;
  const unsigned char* limit = nullptr;
  int64_t windowOffset = 0;
  bool atEnd = false;
  bool inError = false;
  // Set by every failure, and cleared by no seek: whether the input was
  // read whole, for a walk that passed over a failure.
  bool everFailed = false;
  ReaderSource source = ReaderSource::closed;
  // The operating system's handle: a descriptor, or a Windows HANDLE.
  intptr_t handle = -1;
  // The file's length where a read has shown it, else -1.
  int64_t knownLength = -1;
  // The bytes held in the buffer, [buffer, buffer + heldCount) at file
  // offset heldOffset.  The window is the held bytes, or an empty window
  // after a seek outside them.
  int64_t heldOffset = 0;
  size_t heldCount = 0;
  // Memory: the bytes, and the offset from which reads fail (tests of the
  // error paths; -1 for none).
  const unsigned char* memoryBytes = nullptr;
  int64_t memorySize = 0;
  int64_t memoryFailsFrom = -1;
  // The system error of the last failed read or seek, 0 for none.
  int lastError = 0;
  unsigned char buffer[readerBufferSize];
};

// ---- Opening and closing ---------------------------------------------

// Opens the file at `path` (a stored name) for reading into `reader` and
// returns its attribute bits as queryFileAttributes does.  For a directory
// (0x10) or a path that cannot be queried (-1) the reader is left closed;
// for anything else it is open, or closed where the file exists but cannot
// be opened (readerIsOpen tells).  Opening never blocks, whatever kind of
// file the path names; reads of a pipe or a terminal then wait for data.
// A POSIX open reads the file's first bytes, which also tell a directory
// from a file, so that the query and the first read are one system call.
int32_t openFileReader(const NativeChar* path, ByteReader* reader);

// Opens a reader over `size` bytes at `bytes`, which must outlive it.  With
// failsFrom >= 0, a read of any byte at or beyond that offset fails as a
// failing disk's would.
void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      int64_t failsFrom = -1);

// Closes the reader's file, if any, and leaves it closed.  Returns 0, or -1
// when the system reports a failure.
int closeReader(ByteReader* reader);

inline bool readerIsOpen(const ByteReader* reader) {
  return reader->source != ReaderSource::closed;
}

// ---- Reading ----------------------------------------------------------

// Refills the window and returns the next byte, or endOfInput with the
// end or error indicator set.  Only readerByte calls it.
int refillReader(ByteReader* reader);

// The next byte, 0-255, or endOfInput.
inline int readerByte(ByteReader* reader) {
  if (reader->next < reader->limit) return *reader->next++;
  return refillReader(reader);
}

// Steps back over the byte that readerByte has just returned, as one byte
// of push-back; false where that read gave endOfInput.
inline bool readerUnread(ByteReader* reader) {
  if (reader->next == reader->first || reader->atEnd || reader->inError)
    return false;
  --reader->next;
  return true;
}

inline bool readerAtEnd(const ByteReader* reader) { return reader->atEnd; }
inline bool readerInError(const ByteReader* reader) { return reader->inError; }
// Whether any read or seek back has failed since the reader was opened.
inline bool readerEverFailed(const ByteReader* reader) {
  return reader->everFailed;
}
// Either indicator: the test the walk makes after every byte.
inline bool readerFailed(const ByteReader* reader) {
  return reader->atEnd || reader->inError;
}

// The offset of the byte read next.
inline int64_t readerTell(const ByteReader* reader) {
  return reader->windowOffset + (reader->next - reader->first);
}

// Moves to the absolute offset `offset`; 0 on success (both indicators
// cleared), -1 where the offset is negative or the input cannot reach it.
int seekReaderTo(ByteReader* reader, int64_t offset);

// Passes over `count` bytes forward; as seekReaderTo.
inline int readerSkip(ByteReader* reader, int64_t count) {
  if (count >= 0 && count <= reader->limit - reader->next) {
    reader->next += count;
    reader->atEnd = false;
    reader->inError = false;
    return 0;
  }
  if (count > INT64_MAX - readerTell(reader)) return -1;
  return seekReaderTo(reader, readerTell(reader) + count);
}

// The length of the file in bytes, or -1 where it has none (a pipe, a
// terminal) or cannot be learnt.  Costs no read: known after a read that
// met the end, else asked of the system once.
int64_t readerLength(ByteReader* reader);

// ---- The platform's part ----------------------------------------------
// reader-posix.cpp and reader-win32.cpp implement these for reader.cpp,
// and open files with startFileReader, which reader.cpp implements: it
// leaves the reader empty at offset 0 over `handle`.
void startFileReader(ByteReader* reader, intptr_t handle, ReaderSource source);

// Reads up to `size` bytes at `offset` (positioned) or next in turn into
// `destination`.  Returns the count, 0 at the end, or -1 with *error set.
// Interrupted reads are retried.
int64_t readSourceAt(intptr_t handle, unsigned char* destination, size_t size,
                     int64_t offset, int* error);
int64_t readSourceInTurn(intptr_t handle, unsigned char* destination,
                         size_t size, int* error);
// The length of an open positioned file, or -1.
int64_t querySourceLength(intptr_t handle);
int closeSource(intptr_t handle);

#endif  // PIXDIM_PLATFORM_READER_H_
