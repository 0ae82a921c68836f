// The byte reader's refills and seeks, the same on every platform; the
// system calls behind them are in reader-posix.cpp and reader-win32.cpp.

#include "platform/reader.h"

#include <cerrno>
#include <cstring>

namespace {

// A positioned refill reads this much at the offset the walk has reached:
// one read holds the header of most files, and a larger one would copy
// bytes that the walk passes over.
constexpr size_t positionedReadSize = 8 * 1024;

void showWindow(ByteReader* reader, const unsigned char* first,
                size_t count, int64_t offset, int64_t position) {
  reader->first = first;
  reader->limit = first + count;
  reader->windowOffset = offset;
  reader->next = first + (position - offset);
}

// An empty window at `offset`: the next read goes to the source.
void emptyWindowAt(ByteReader* reader, int64_t offset) {
  reader->first = reader->next = reader->limit = reader->buffer;
  reader->windowOffset = offset;
}

int failRead(ByteReader* reader, int error) {
  reader->inError = true;
  reader->everFailed = true;
  reader->lastError = error;
  return endOfInput;
}

int meetEnd(ByteReader* reader) {
  reader->atEnd = true;
  return endOfInput;
}

// Whether a seek to `offset` lands inside the held bytes or right after.
bool heldCovers(const ByteReader* reader, int64_t offset) {
  return offset >= reader->heldOffset &&
         offset - reader->heldOffset <= static_cast<int64_t>(reader->heldCount);
}

// Whether the byte at `offset` is held.
bool holdsByte(const ByteReader* reader, int64_t offset) {
  return offset >= reader->heldOffset &&
         offset - reader->heldOffset < static_cast<int64_t>(reader->heldCount);
}

int refillFromMemory(ByteReader* reader, int64_t position) {
  int64_t available = reader->memorySize;
  if (reader->memoryFailsFrom >= 0 && reader->memoryFailsFrom < available)
    available = reader->memoryFailsFrom;
  if (position < available) {
    showWindow(reader, reader->memoryBytes, static_cast<size_t>(available), 0,
               position);
    return *reader->next++;
  }
  if (position < reader->memorySize) return failRead(reader, EIO);
  return meetEnd(reader);
}

int refillAtOffset(ByteReader* reader, int64_t position) {
  if (reader->knownLength >= 0 && position >= reader->knownLength) {
    emptyWindowAt(reader, position);
    return meetEnd(reader);
  }
  int error = 0;
  int64_t count = readSourceAt(reader->handle, reader->buffer,
                               positionedReadSize, position, &error);
  if (count < 0) {
    emptyWindowAt(reader, position);
    return failRead(reader, error);
  }
  reader->heldOffset = position;
  reader->heldCount = static_cast<size_t>(count);
  showWindow(reader, reader->buffer, reader->heldCount, position, position);
  // Only the end of the file makes a read at an offset come back short; one
  // that brought nothing may have begun past the end, unless at offset 0.
  if (static_cast<size_t>(count) < positionedReadSize &&
      (count > 0 || position == 0))
    reader->knownLength = position + count;
  if (count == 0) return meetEnd(reader);
  return *reader->next++;
}

// Drops the oldest held bytes so that a read of a useful size fits, and
// keeps readerKeptBack of them for the seeks back.
void makeRoom(ByteReader* reader) {
  constexpr size_t smallestRead = readerBufferSize - readerKeptBack;
  if (readerBufferSize - reader->heldCount >= smallestRead) return;
  size_t dropped = reader->heldCount - readerKeptBack;
  memmove(reader->buffer, reader->buffer + dropped, readerKeptBack);
  reader->heldCount = readerKeptBack;
  reader->heldOffset += static_cast<int64_t>(dropped);
}

// Reads on in turn until `position` is held, discarding what a forward
// seek passed over.
int refillInTurn(ByteReader* reader, int64_t position) {
  while (!holdsByte(reader, position)) {
    makeRoom(reader);
    int error = 0;
    int64_t count = readSourceInTurn(
        reader->handle, reader->buffer + reader->heldCount,
        readerBufferSize - reader->heldCount, &error);
    if (count <= 0) {
      // The moved bytes no longer stand where the window says.
      emptyWindowAt(reader, position);
      return count < 0 ? failRead(reader, error) : meetEnd(reader);
    }
    reader->heldCount += static_cast<size_t>(count);
  }
  showWindow(reader, reader->buffer, reader->heldCount, reader->heldOffset,
             position);
  return *reader->next++;
}

void resetReader(ByteReader* reader) {
  reader->source = ReaderSource::closed;
  reader->handle = -1;
  reader->atEnd = false;
  reader->inError = false;
  reader->everFailed = false;
  reader->lastError = 0;
  reader->knownLength = -1;
  reader->heldOffset = 0;
  reader->heldCount = 0;
  reader->memoryBytes = nullptr;
  reader->memorySize = 0;
  reader->memoryFailsFrom = -1;
  emptyWindowAt(reader, 0);
}

}  // namespace

int refillReader(ByteReader* reader) {
  // Both indicators hold until a seek.
  if (reader->atEnd || reader->inError) return endOfInput;
  int64_t position = readerTell(reader);
  switch (reader->source) {
    case ReaderSource::memory:
      return refillFromMemory(reader, position);
    case ReaderSource::positioned:
      return refillAtOffset(reader, position);
    case ReaderSource::inTurn:
      return refillInTurn(reader, position);
    case ReaderSource::closed:
      break;
  }
  return meetEnd(reader);
}

int seekReaderTo(ByteReader* reader, int64_t offset) {
  if (offset < 0) {
    reader->lastError = EINVAL;
    return -1;
  }
  int64_t windowSize = reader->limit - reader->first;
  if (offset >= reader->windowOffset &&
      offset - reader->windowOffset <= windowSize) {
    reader->next = reader->first + (offset - reader->windowOffset);
  } else if (reader->source == ReaderSource::inTurn &&
             heldCovers(reader, offset)) {
    showWindow(reader, reader->buffer, reader->heldCount, reader->heldOffset,
               offset);
  } else if (reader->source == ReaderSource::inTurn &&
             offset < reader->heldOffset) {
    // Those bytes are gone: reading on from here would read other bytes.
    emptyWindowAt(reader, readerTell(reader));
    reader->inError = true;
    reader->everFailed = true;
    reader->lastError = ESPIPE;
    return -1;
  } else {
    emptyWindowAt(reader, offset);
  }
  reader->atEnd = false;
  reader->inError = false;
  return 0;
}

int64_t readerLength(ByteReader* reader) {
  if (reader->knownLength >= 0) return reader->knownLength;
  if (reader->source == ReaderSource::memory) return reader->memorySize;
  if (reader->source != ReaderSource::positioned) return -1;
  reader->knownLength = querySourceLength(reader->handle);
  return reader->knownLength;
}

void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      int64_t failsFrom) {
  resetReader(reader);
  reader->source = ReaderSource::memory;
  reader->memoryBytes = static_cast<const unsigned char*>(bytes);
  reader->memorySize = static_cast<int64_t>(size);
  reader->memoryFailsFrom = failsFrom;
}

int closeReader(ByteReader* reader) {
  int result = 0;
  if (reader->source == ReaderSource::positioned ||
      reader->source == ReaderSource::inTurn)
    result = closeSource(reader->handle);
  resetReader(reader);
  return result;
}

void startFileReader(ByteReader* reader, intptr_t handle, ReaderSource source) {
  resetReader(reader);
  reader->handle = handle;
  reader->source = source;
}
