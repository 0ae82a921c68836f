// The byte reader's refills and seeks, the same on every platform; the
// system calls behind them are in reader-posix.cpp and reader-win32.cpp.

#include "platform/reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void showWindow(ByteReader* reader, const unsigned char* first,
                size_t count, int64_t offset, int64_t position) {
  reader->first = first;
  reader->limit = first + count;
  reader->windowOffset = offset;
  reader->next = first + (position - offset);
}

// An empty window at `offset`: the next read goes to the source.
void emptyWindowAt(ByteReader* reader, int64_t offset) {
  reader->first = reader->next = reader->limit = reader->block;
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

// Whether the byte at `offset` is held.
bool holdsByte(const ByteReader* reader, int64_t offset) {
  return offset >= reader->heldOffset &&
         offset - reader->heldOffset < static_cast<int64_t>(reader->heldCount);
}

int refillFromMemory(ByteReader* reader, int64_t position) {
  if (position < reader->memorySize) {
    showWindow(reader, reader->memoryBytes,
               static_cast<size_t>(reader->memorySize), 0, position);
    return *reader->next++;
  }
  if (reader->missedOffset < 0) reader->missedOffset = position;
  if (reader->failsAfterMemory) return failRead(reader, EIO);
  return meetEnd(reader);
}

int refillAtOffset(ByteReader* reader, int64_t position) {
  if (reader->knownLength >= 0 && position >= reader->knownLength) {
    emptyWindowAt(reader, position);
    return meetEnd(reader);
  }
  int error = 0;
  int64_t count = readSourceAt(reader->handle, reader->block, readerBlockSize,
                               position, &error);
  if (count < 0) {
    emptyWindowAt(reader, position);
    return failRead(reader, error);
  }
  reader->heldOffset = position;
  reader->heldCount = static_cast<size_t>(count);
  showWindow(reader, reader->block, reader->heldCount, position, position);
  // Only the end of the file makes a read at an offset come back short; one
  // that brought nothing may have begun past the end, unless at offset 0.
  if (static_cast<size_t>(count) < readerBlockSize &&
      (count > 0 || position == 0))
    reader->knownLength = position + count;
  if (count == 0) return meetEnd(reader);
  return *reader->next++;
}

// Drops the oldest held bytes so that a read of a useful size fits, and
// keeps readerKeptBack of them for the seeks back.
void makeRoom(ByteReader* reader) {
  constexpr size_t smallestRead = readerTurnWindowSize - readerKeptBack;
  if (readerTurnWindowSize - reader->heldCount >= smallestRead) return;
  size_t dropped = reader->heldCount - readerKeptBack;
  memmove(reader->turnWindow, reader->turnWindow + dropped, readerKeptBack);
  reader->heldCount = readerKeptBack;
  reader->heldOffset += static_cast<int64_t>(dropped);
}

// Reads on in turn until `position` is held, discarding what a forward
// seek passed over.
int refillInTurn(ByteReader* reader, int64_t position) {
  if (reader->turnWindow == nullptr) {
    reader->turnWindow =
        static_cast<unsigned char*>(malloc(readerTurnWindowSize));
    if (reader->turnWindow == nullptr) {
      reader->outOfMemory = true;
      return failRead(reader, ENOMEM);
    }
  }
  while (!holdsByte(reader, position)) {
    makeRoom(reader);
    int error = 0;
    int64_t count = readSourceInTurn(
        reader->handle, reader->turnWindow + reader->heldCount,
        readerTurnWindowSize - reader->heldCount, &error);
    if (count <= 0) {
      // The moved bytes no longer stand where the window says.
      emptyWindowAt(reader, position);
      if (count < 0) return failRead(reader, error);
      reader->knownLength = reader->heldOffset +
                            static_cast<int64_t>(reader->heldCount);
      return meetEnd(reader);
    }
    reader->heldCount += static_cast<size_t>(count);
  }
  showWindow(reader, reader->turnWindow, reader->heldCount,
             reader->heldOffset, position);
  return *reader->next++;
}

void resetReader(ByteReader* reader) {
  free(reader->turnWindow);
  reader->turnWindow = nullptr;
  reader->source = ReaderSource::closed;
  reader->handle = -1;
  reader->atEnd = false;
  reader->inError = false;
  reader->everFailed = false;
  reader->outOfMemory = false;
  reader->lastError = 0;
  reader->knownLength = -1;
  reader->heldOffset = 0;
  reader->heldCount = 0;
  reader->memoryBytes = nullptr;
  reader->memorySize = 0;
  reader->failsAfterMemory = false;
  reader->missedOffset = -1;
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
             offset < reader->heldOffset) {
    // Those bytes are gone: reading on from here would read other bytes.
    emptyWindowAt(reader, readerTell(reader));
    reader->inError = true;
    reader->everFailed = true;
    reader->lastError = ESPIPE;
    return -1;
  } else {
    // The refill finds bytes still held, or reads on to the offset.
    emptyWindowAt(reader, offset);
  }
  reader->atEnd = false;
  reader->inError = false;
  return 0;
}

int64_t readerLength(ByteReader* reader) {
  switch (reader->source) {
    case ReaderSource::memory:
      return reader->memorySize;
    case ReaderSource::positioned:
      if (reader->knownLength < 0)
        reader->knownLength = querySourceLength(reader->handle);
      return reader->knownLength;
    default:
      return -1;
  }
}

void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      bool failsAfter) {
  resetReader(reader);
  reader->source = ReaderSource::memory;
  reader->memoryBytes = static_cast<const unsigned char*>(bytes);
  reader->memorySize = static_cast<int64_t>(size);
  reader->failsAfterMemory = failsAfter;
}

void resumeTurnReader(ByteReader* reader, intptr_t handle) {
  startFileReader(reader, handle, ReaderSource::inTurn);
}

bool readerShortOfResources(const ByteReader* reader) {
  return reader->outOfMemory || isShortageError(reader->lastError);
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
