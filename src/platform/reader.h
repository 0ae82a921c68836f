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
// to bytes no longer kept fails and sets the error indicator, so that a
// walk never reads on from a place it did not ask for.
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

// A file that can be read at an offset is read in blocks of this size, in
// the reader itself: one holds the header of most files, and a larger one
// would copy bytes that the walk passes over.
constexpr size_t readerBlockSize = 8 * 1024;
// A backward seek on input read in turn reaches this far behind the
// furthest byte read: an Exif segment's whole payload.
constexpr size_t readerKeptBack = 64 * 1024;
// The window of input read in turn, taken from the heap at its first
// read: the bytes kept back and one read beyond them.
constexpr size_t readerTurnWindowSize = readerKeptBack + 16 * 1024;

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
  // The reader's own memory ran out (the window of input read in turn).
  bool outOfMemory = false;
  ReaderSource source = ReaderSource::closed;
  // The operating system's handle: a descriptor, or a Windows HANDLE.
  intptr_t handle = -1;
  // The file's length where a read has shown it, else -1.
  int64_t knownLength = -1;
  // The bytes held in the block or the turn window, at file offset
  // heldOffset.  The window is the held bytes, or an empty window after a
  // seek outside them.
  int64_t heldOffset = 0;
  size_t heldCount = 0;
  // Input read in turn: readerTurnWindowSize bytes, or null before its
  // first read.
  unsigned char* turnWindow = nullptr;
  // Bytes in memory, and whether a read beyond them fails (the input they
  // came from failed there) rather than meets the end.
  const unsigned char* memoryBytes = nullptr;
  int64_t memorySize = 0;
  bool failsAfterMemory = false;
  // The offset of the first byte a read asked for beyond the memory, or -1:
  // every read before it got the input's own bytes.
  int64_t missedOffset = -1;
  // The system error of the last failed open, read or seek, 0 for none.
  int lastError = 0;
  unsigned char block[readerBlockSize];
};

// ---- Opening and closing ---------------------------------------------

// Opens the file at `path` (a stored name) for reading into `reader` and
// returns its attribute bits as queryFileAttributes does.  For a directory
// (0x10) or a path that cannot be queried (-1) the reader is left closed;
// for anything else it is open, or closed where the file exists but cannot
// be opened (readerIsOpen tells; lastError holds the system's reason).
// Opening never blocks, whatever kind of file the path names; reads of a
// pipe or a terminal then wait for data.  A POSIX open reads the file's
// first bytes, which also tell a directory from a file, so that the query
// and the first read are one system call; input read in turn is not read
// yet.
int32_t openFileReader(const NativeChar* path, ByteReader* reader);

// Opens a reader over `size` bytes at `bytes`, which must outlive it.
// With `failsAfter`, a read beyond them fails (the input they came from
// failed there); else it meets the end.
void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      bool failsAfter = false);

// Takes over a handle of input read in turn that openFileReader opened
// and nothing has read, as that open left it.
void resumeTurnReader(ByteReader* reader, intptr_t handle);

// Closes the reader's file, if any, and leaves it closed.  Returns 0, or -1
// when the system reports a failure.
int closeReader(ByteReader* reader);

inline bool readerIsOpen(const ByteReader* reader) {
  return reader->source != ReaderSource::closed;
}

// Whether the last failed open or read of the reader was for want of
// descriptors or memory, the system's or the reader's own: a fault of the
// moment, not of the file.
bool readerShortOfResources(const ByteReader* reader);

// How many more descriptors the process may open, as far as the system
// says; a large number where it sets no small limit.
int freeDescriptorCount();

// ---- Reading ----------------------------------------------------------

// Refills the window and returns the next byte, or endOfInput with the
// end or error indicator set.  Called by readerByte and by the platform's
// open, which reads a file's first bytes.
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

// Memory: the offset of the first byte that a read asked for beyond the
// bytes given (at or past their end), -1 where no read did.  What the walk
// did before that read is what it does over the whole input; after it,
// not necessarily, so this is the one sure sign of how far it needs to see.
inline int64_t readerMissedOffset(const ByteReader* reader) {
  return reader->missedOffset;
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
// terminal) or cannot be learnt.  Costs no read: known
// after a read that met the end, else asked of the system once.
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
// Whether a system error of an open or a read says that descriptors or
// memory ran out.
bool isShortageError(int error);

#endif  // PIXDIM_PLATFORM_READER_H_
