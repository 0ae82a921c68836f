// The byte reader that every byte pixdim reads goes through: a file, a
// pipe or a device opened by path, or bytes already in memory.
//
// A reader is a window over its source's bytes and the source's refill,
// as a decoder's data source is.  The header walk reads one byte at a time
// and skips forward often, so reads and skips within the window are small
// inline functions, and only a refill or a seek beyond the window reaches
// the source.  A memory source's window is the memory itself; a file
// source holds its own block on the heap (reader.cpp), read through the
// platform's calls (reader-posix.cpp, reader-win32.cpp).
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
#ifndef PIXDIM_IO_READER_H_
#define PIXDIM_IO_READER_H_

#include <cstddef>
#include <cstdint>

#include "native_name.h"

constexpr int endOfInput = -1;

// A file that can be read at an offset is read in blocks of this size: one
// holds the header of most files, and a larger one would copy bytes that
// the walk passes over.
constexpr size_t readerBlockSize = 8 * 1024;
// A backward seek on input read in turn reaches this far behind the
// furthest byte read: an Exif segment's whole payload.
constexpr size_t readerKeptBack = 64 * 1024;
// The window of input read in turn, taken from the heap at its first
// read: the bytes kept back and one read beyond them.
constexpr size_t readerTurnWindowSize = readerKeptBack + 16 * 1024;

struct ByteReader;

// What a reader reads from.  `refill` makes the byte at `position`, which
// the window does not hold, the next one and returns it, or returns
// endOfInput with an indicator set; `seek` moves to an offset the window
// does not reach, or fails; `length` is -1 where none is known.
struct ReaderSource {
  int (*refill)(ByteReader* reader, int64_t position);
  int (*seek)(ByteReader* reader, int64_t offset);
  int64_t (*length)(ByteReader* reader);
  int (*close)(ByteReader* reader);
  bool readsInTurn;
};

// A file source's handle, block and what it knows of the file (reader.cpp).
struct FileSource;

struct ByteReader {
  // The window: the bytes held, [first, limit), of which `next` is the one
  // read next.  first stands at offset windowOffset.
  const unsigned char* first = nullptr;
  const unsigned char* next = nullptr;
  const unsigned char* limit = nullptr;
  int64_t windowOffset = 0;
  bool atEnd = false;
  bool inError = false;
  // Set by every failure, and cleared by no seek: whether the input was
  // read whole, for a walk that passed over a failure.
  bool everFailed = false;
  // The reader's own memory ran out.
  bool outOfMemory = false;
  // The system error of the last failed open, read or seek, 0 for none.
  int lastError = 0;
  // One past the furthest byte that reads, skips and seeks reached, as far
  // as the window's moves show it (readerWantedEnd).
  int64_t wantedEnd = 0;
  // The first offset a read asked for beyond a memory source's bytes, or -1.
  int64_t missedOffset = -1;
  const ReaderSource* source = nullptr;  // null: closed
  // The source's own: a memory source's bytes, or a file source.
  const unsigned char* memoryBytes = nullptr;
  int64_t memorySize = 0;
  FileSource* file = nullptr;
};

// ---- Opening and closing ---------------------------------------------

// Opens the file at `path` (a stored name) for reading into `reader` and
// returns its attribute bits as queryFileAttributes does.  For a directory
// (0x10) or a path that cannot be queried (-1) the reader is left closed;
// for anything else it is open, or closed where the file exists but cannot
// be opened (readerIsOpen tells; lastError holds the system's reason, and
// outOfMemory a shortage of the reader's own memory).  Opening never
// blocks, whatever kind of file the path names; reads of a pipe, a FIFO or
// a terminal then wait for data.  A POSIX open reads the file's first
// bytes, which also tell a directory from a file, so that the query and
// the first read are one system call; input read in turn is not read yet.
int32_t openFileReader(const NativeChar* path, ByteReader* reader);

// Opens a reader over `size` bytes at `bytes`, which must outlive it.
// With `failsAfter`, a read beyond them fails (the input they came from
// failed there); else it meets the end.  It takes no memory of its own.
void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      bool failsAfter = false);

// Opens a reader over `count` bytes that input read in turn gave from its
// start, which must outlive it: beyond them the end where the input ended,
// else a failure; no length, as the input had none.
void openKeptReader(ByteReader* reader, const void* bytes, size_t count,
                    bool inputEnded);

// Hands on the handle of input read in turn that openFileReader opened and
// nothing has read, leaving the reader closed; resumeTurnReader takes it
// over again, as that open left it.  False from resumeTurnReader where
// memory ran out: the handle is closed and the reader with it.
intptr_t takeTurnHandle(ByteReader* reader);
bool resumeTurnReader(ByteReader* reader, intptr_t handle);

// Closes the reader's file, if any, and leaves it closed.  Returns 0, or -1
// when the system reports a failure.
int closeReader(ByteReader* reader);

inline bool readerIsOpen(const ByteReader* reader) {
  return reader->source != nullptr;
}

// Whether the reader is open on input read in turn.
inline bool readerReadsInTurn(const ByteReader* reader) {
  return reader->source != nullptr && reader->source->readsInTurn;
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

// How far a walk over the reader wanted its input: one past the furthest
// byte that a read, a skip or a seek followed by a read reached.  Over
// memory that ended too soon, the bytes a caller would need for the walk
// to get further.
int64_t readerWantedEnd(const ByteReader* reader);

// Memory: the offset of the first byte that a read asked for beyond the
// bytes given (at or past their end), -1 where no read did.  What the walk
// did before that read is what it does over the whole input; after it,
// not necessarily, so this is the one sure sign of how far it needs to see.
inline int64_t readerMissedOffset(const ByteReader* reader) {
  return reader->missedOffset;
}

// ---- Reading a whole file ---------------------------------------------

// The bytes the reader holds from offset 0, for a caller that goes on with
// readerReadOn: all of memory, what input read in turn still holds of its
// start, nothing of a file read at offsets (it reads them again).  False
// where input read in turn no longer holds its start.
bool readerHeldStart(const ByteReader* reader, const unsigned char** bytes,
                     size_t* count);

// Reads up to `size` bytes straight into `buffer`, past the window: at
// `offset` of a file read at offsets, next of input read in turn (which
// `offset` must follow on from what was held or read).  Returns the count,
// 0 at the end (and for memory beyond its bytes), or -1 with the error
// indicator set where a read failed or kept bytes end short of the input.
int64_t readerReadOn(ByteReader* reader, unsigned char* buffer, size_t size,
                     int64_t offset);

// ---- The platform's part ----------------------------------------------
// reader-posix.cpp and reader-win32.cpp implement these for reader.cpp,
// and open files with startFileReader, which reader.cpp implements: it
// leaves the reader empty at offset 0 over `handle`, read at offsets or in
// turn.  False where memory for the source ran out: the handle is closed,
// and the reader is closed with outOfMemory set.
bool startFileReader(ByteReader* reader, intptr_t handle, bool inTurn);
// Reads the reader's file in turn from its start instead: reads at an
// offset found input that cannot seek.
void readInTurnInstead(ByteReader* reader);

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

#endif  // PIXDIM_IO_READER_H_
