// The byte reader's window and its sources, the same on every platform:
// memory, a file read at offsets, a file read in turn.  The system calls
// behind the file sources are in reader-posix.cpp and reader-win32.cpp.

#include "io/reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

struct FileSource {
  intptr_t handle = -1;
  // The file's length where a read has shown it, else -1.
  int64_t knownLength = -1;
  // The bytes held in the block or the turn window, at offset heldOffset.
  int64_t heldOffset = 0;
  size_t heldCount = 0;
  // Input read in turn: readerTurnWindowSize bytes, or null before its
  // first read.
  unsigned char* turnWindow = nullptr;
  unsigned char block[readerBlockSize];
};

namespace {

void showWindow(ByteReader* reader, const unsigned char* first, size_t count,
                int64_t offset, int64_t position) {
  reader->first = first;
  reader->limit = first + count;
  reader->windowOffset = offset;
  reader->next = first + (position - offset);
}

// An empty window at `offset`: the next read goes to the source.
void emptyWindowAt(ByteReader* reader, int64_t offset) {
  reader->first = reader->next = reader->limit = nullptr;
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

void releaseFileSource(FileSource* file) {
  free(file->turnWindow);
  free(file);
}

void noteReached(ByteReader* reader, int64_t end) {
  if (end > reader->wantedEnd) reader->wantedEnd = end;
}

// ---- Memory -------------------------------------------------------------

// Beyond the bytes: the window stays empty there.
int refillFromMemory(ByteReader* reader, int64_t position) {
  if (reader->missedOffset < 0) reader->missedOffset = position;
  emptyWindowAt(reader, position);
  return meetEnd(reader);
}

int failAfterMemory(ByteReader* reader, int64_t position) {
  if (reader->missedOffset < 0) reader->missedOffset = position;
  emptyWindowAt(reader, position);
  return failRead(reader, EIO);
}

int seekInMemory(ByteReader* reader, int64_t offset) {
  if (offset <= reader->memorySize)
    showWindow(reader, reader->memoryBytes,
               static_cast<size_t>(reader->memorySize), 0, offset);
  else
    emptyWindowAt(reader, offset);
  return 0;
}

int64_t memoryLength(ByteReader* reader) { return reader->memorySize; }

int closeMemory(ByteReader*) { return 0; }

int64_t noLength(ByteReader*) { return -1; }

const ReaderSource memorySource = {refillFromMemory, seekInMemory,
                                   memoryLength, closeMemory, false};
const ReaderSource failingMemorySource = {failAfterMemory, seekInMemory,
                                          memoryLength, closeMemory, false};
// Bytes kept from input read in turn: memory without a length.
const ReaderSource keptSource = {refillFromMemory, seekInMemory, noLength,
                                 closeMemory, false};
const ReaderSource failingKeptSource = {failAfterMemory, seekInMemory,
                                        noLength, closeMemory, false};

// ---- A file read at offsets -------------------------------------------------

int refillAtOffset(ByteReader* reader, int64_t position) {
  FileSource* file = reader->file;
  if (file->knownLength >= 0 && position >= file->knownLength) {
    emptyWindowAt(reader, position);
    return meetEnd(reader);
  }
  int error = 0;
  int64_t count = readSourceAt(file->handle, file->block, readerBlockSize,
                               position, &error);
  if (count < 0) {
    emptyWindowAt(reader, position);
    return failRead(reader, error);
  }
  file->heldOffset = position;
  file->heldCount = static_cast<size_t>(count);
  showWindow(reader, file->block, file->heldCount, position, position);
  // Only the end of the file makes a read at an offset come back short; one
  // that brought nothing may have begun past the end, unless at offset 0.
  if (static_cast<size_t>(count) < readerBlockSize &&
      (count > 0 || position == 0))
    file->knownLength = position + count;
  if (count == 0) return meetEnd(reader);
  return *reader->next++;
}

int seekAtOffset(ByteReader* reader, int64_t offset) {
  emptyWindowAt(reader, offset);
  return 0;
}

int64_t fileLength(ByteReader* reader) {
  FileSource* file = reader->file;
  if (file->knownLength < 0) file->knownLength = querySourceLength(file->handle);
  return file->knownLength;
}

int closeFile(ByteReader* reader) {
  FileSource* file = reader->file;
  int result = closeSource(file->handle);
  releaseFileSource(file);
  reader->file = nullptr;
  return result;
}

// ---- A file read in turn ----------------------------------------------------

bool holdsByte(const FileSource* file, int64_t offset) {
  return offset >= file->heldOffset &&
         offset - file->heldOffset < static_cast<int64_t>(file->heldCount);
}

// Drops the oldest held bytes so that a read of a useful size fits, and
// keeps readerKeptBack of them for the seeks back.
void makeRoom(FileSource* file) {
  constexpr size_t smallestRead = readerTurnWindowSize - readerKeptBack;
  if (readerTurnWindowSize - file->heldCount >= smallestRead) return;
  size_t dropped = file->heldCount - readerKeptBack;
  memmove(file->turnWindow, file->turnWindow + dropped, readerKeptBack);
  file->heldCount = readerKeptBack;
  file->heldOffset += static_cast<int64_t>(dropped);
}

// Reads on in turn until `position` is held, discarding what a forward
// seek passed over.
int refillInTurn(ByteReader* reader, int64_t position) {
  FileSource* file = reader->file;
  if (file->turnWindow == nullptr) {
    file->turnWindow = static_cast<unsigned char*>(malloc(readerTurnWindowSize));
    if (file->turnWindow == nullptr) {
      reader->outOfMemory = true;
      return failRead(reader, ENOMEM);
    }
  }
  while (!holdsByte(file, position)) {
    makeRoom(file);
    int error = 0;
    int64_t count = readSourceInTurn(
        file->handle, file->turnWindow + file->heldCount,
        readerTurnWindowSize - file->heldCount, &error);
    if (count <= 0) {
      // The moved bytes no longer stand where the window says.
      emptyWindowAt(reader, position);
      if (count < 0) return failRead(reader, error);
      file->knownLength =
          file->heldOffset + static_cast<int64_t>(file->heldCount);
      return meetEnd(reader);
    }
    file->heldCount += static_cast<size_t>(count);
  }
  showWindow(reader, file->turnWindow, file->heldCount, file->heldOffset,
             position);
  return *reader->next++;
}

// Bytes no longer held are gone: reading on from there would read others.
int seekInTurn(ByteReader* reader, int64_t offset) {
  if (offset < reader->file->heldOffset) {
    emptyWindowAt(reader, readerTell(reader));
    reader->inError = true;
    reader->everFailed = true;
    reader->lastError = ESPIPE;
    return -1;
  }
  emptyWindowAt(reader, offset);  // the refill finds them, or reads on
  return 0;
}

const ReaderSource atOffsetSource = {refillAtOffset, seekAtOffset, fileLength,
                                     closeFile, false};
const ReaderSource inTurnSource = {refillInTurn, seekInTurn, noLength,
                                   closeFile, true};

}  // namespace

int refillReader(ByteReader* reader) {
  // Both indicators hold until a seek.
  if (reader->atEnd || reader->inError) return endOfInput;
  int64_t position = readerTell(reader);
  if (reader->source == nullptr) return meetEnd(reader);
  noteReached(reader, position + 1);
  return reader->source->refill(reader, position);
}

int seekReaderTo(ByteReader* reader, int64_t offset) {
  if (offset < 0) {
    reader->lastError = EINVAL;
    return -1;
  }
  noteReached(reader, readerTell(reader));
  if (offset >= reader->windowOffset &&
      offset - reader->windowOffset <= reader->limit - reader->first) {
    reader->next = reader->first + (offset - reader->windowOffset);
  } else if (reader->source == nullptr) {
    emptyWindowAt(reader, offset);
  } else if (reader->source->seek(reader, offset) != 0) {
    return -1;
  }
  reader->atEnd = false;
  reader->inError = false;
  return 0;
}

int64_t readerLength(ByteReader* reader) {
  return reader->source != nullptr ? reader->source->length(reader) : -1;
}

int64_t readerWantedEnd(const ByteReader* reader) {
  int64_t here = readerTell(reader);
  return here > reader->wantedEnd ? here : reader->wantedEnd;
}

void openMemoryReader(ByteReader* reader, const void* bytes, size_t size,
                      bool failsAfter) {
  closeReader(reader);
  reader->source = failsAfter ? &failingMemorySource : &memorySource;
  reader->memoryBytes = static_cast<const unsigned char*>(bytes);
  reader->memorySize = static_cast<int64_t>(size);
  showWindow(reader, reader->memoryBytes, size, 0, 0);
}

void openKeptReader(ByteReader* reader, const void* bytes, size_t count,
                    bool inputEnded) {
  openMemoryReader(reader, bytes, count);
  reader->source = inputEnded ? &keptSource : &failingKeptSource;
}

bool readerHeldStart(const ByteReader* reader, const unsigned char** bytes,
                     size_t* count) {
  *bytes = nullptr;
  *count = 0;
  if (reader->file == nullptr) {
    *bytes = reader->memoryBytes;
    *count = static_cast<size_t>(reader->memorySize);
    return true;
  }
  if (!reader->source->readsInTurn) return true;
  const FileSource* file = reader->file;
  if (file->heldOffset != 0) return file->heldCount == 0;
  if (file->turnWindow == nullptr) return true;
  *bytes = file->turnWindow;
  *count = file->heldCount;
  return true;
}

int64_t readerReadOn(ByteReader* reader, unsigned char* buffer, size_t size,
                     int64_t offset) {
  if (reader->source == nullptr) return 0;
  FileSource* file = reader->file;
  if (file == nullptr) {
    if (reader->source != &failingMemorySource &&
        reader->source != &failingKeptSource)
      return 0;
    failRead(reader, EIO);
    return -1;
  }
  // Input that has ended is not read again: a terminal would wait.
  if (file->knownLength >= 0 && offset >= file->knownLength) return 0;
  int error = 0;
  int64_t count =
      reader->source->readsInTurn
          ? readSourceInTurn(file->handle, buffer, size, &error)
          : readSourceAt(file->handle, buffer, size, offset, &error);
  if (count < 0) {
    failRead(reader, error);
    return -1;
  }
  if (count == 0 && reader->source->readsInTurn) file->knownLength = offset;
  return count;
}

bool startFileReader(ByteReader* reader, intptr_t handle, bool inTurn) {
  closeReader(reader);
  // From the C library, not operator new: a shortage on a thread reading
  // ahead must come back here, not reach the new handler, which stops the
  // process.
  void* memory = malloc(sizeof(FileSource));
  FileSource* file = memory != nullptr ? new (memory) FileSource : nullptr;
  if (file == nullptr) {
    closeSource(handle);
    reader->outOfMemory = true;
    reader->lastError = ENOMEM;
    return false;
  }
  file->handle = handle;
  reader->file = file;
  reader->source = inTurn ? &inTurnSource : &atOffsetSource;
  return true;
}

void readInTurnInstead(ByteReader* reader) {
  FileSource* file = reader->file;
  intptr_t handle = file->handle;
  *file = FileSource{};
  file->handle = handle;
  FileSource* kept = file;
  *reader = ByteReader{};
  reader->file = kept;
  reader->source = &inTurnSource;
}

intptr_t takeTurnHandle(ByteReader* reader) {
  FileSource* file = reader->file;
  intptr_t handle = file->handle;
  releaseFileSource(file);
  *reader = ByteReader{};
  return handle;
}

bool resumeTurnReader(ByteReader* reader, intptr_t handle) {
  return startFileReader(reader, handle, true);
}

bool readerShortOfResources(const ByteReader* reader) {
  return reader->outOfMemory || isShortageError(reader->lastError);
}

int closeReader(ByteReader* reader) {
  int result = reader->source != nullptr ? reader->source->close(reader) : 0;
  *reader = ByteReader{};
  return result;
}
