// The C interface: one inspection over the caller's bytes or a file.

#include "lib/pixdim/pixdim.h"

#include "help/version.h"
#include "io/reader.h"
#include "jpeg/check.h"
#include "jpeg/jpeg.h"
#include "lib/library.h"
#include "platform/unicode.h"

// Both inspect functions run inspectJpeg on a local reader, one over the caller's buffer and one
// over an opened file, and pass the result to fillFacts. The buffer version first asks the reader
// whether the walk missed a byte, since a status found in a partial buffer is not final for the
// file. The key functions take plain ints and check the range before casting to the enums.
static_assert(static_cast<int>(CheckOutcome::unchecked) == PIXDIM_CHECK_NONE &&
                  static_cast<int>(CheckOutcome::complete) ==
                      PIXDIM_CHECK_COMPLETE &&
                  static_cast<int>(CheckOutcome::truncated) ==
                      PIXDIM_CHECK_TRUNCATED &&
                  static_cast<int>(CheckOutcome::damaged) ==
                      PIXDIM_CHECK_DAMAGED,
              "the check outcomes are the library's codes");

int pixdim_inspect(const void* data, size_t length, long long file_size,
                   pixdim_facts* facts, size_t* bytes_needed) {
  // Returns before facts is touched, so the record keeps what it held.
  if (facts == nullptr || (data == nullptr && length != 0))
    return PIXDIM_INVALID_ARGUMENT;
  // A file shorter than the buffer ends where the file does.
  if (file_size >= 0 && static_cast<unsigned long long>(file_size) < length)
    length = static_cast<size_t>(file_size);
  ByteReader reader;
  openMemoryReader(&reader, data, length);
  JpegInfo info;
  ScanStatus status = inspectJpeg(&reader, &info, true);
  int64_t missed = readerMissedOffset(&reader);
  // False once the buffer holds the whole file: a missed byte is then the file's real end, and
  // status reports it.
  bool fileGoesOn =
      file_size < 0 || static_cast<unsigned long long>(file_size) > length;
  if (missed >= 0 && fileGoesOn) {
    // Up to the first byte it missed the walk went as it goes over the
    // whole file, so it needs that byte at least.
    uint64_t needed = static_cast<uint64_t>(missed) + 1;
    // A segment's length can point past the file: with file_size 5000 and a miss at offset 7000,
    // needed drops from 7001 to 5000, and the call with all 5000 bytes gets a final answer.
    if (file_size >= 0 && needed > static_cast<uint64_t>(file_size))
      needed = static_cast<uint64_t>(file_size);
    if (needed > SIZE_MAX) needed = SIZE_MAX;
    if (bytes_needed != nullptr) *bytes_needed = static_cast<size_t>(needed);
    // The record's error stays PIXDIM_OK here; only the return value tells that more bytes are
    // needed.
    clearFacts(facts);
    facts->bytes = file_size >= 0 ? file_size : -1;
    return PIXDIM_NEED_MORE;
  }
  return fillFacts(status, info, file_size >= 0 ? file_size : -1, facts);
}

int pixdim_inspect_file(const char* path, pixdim_facts* facts) {
  if (facts == nullptr || path == nullptr) return PIXDIM_INVALID_ARGUMENT;
  ByteReader reader;
  int32_t attributes = openUtf8Path(path, &reader);
  if (attributes == -1)
    return fillError(FileError::missing, openFailure, -1, facts);
  // The reader may be open when the attribute bit alone decides, so this path closes it too.
  if (!readerIsOpen(&reader) || (attributes & 0x10) != 0) {
    closeReader(&reader);
    return fillError(FileError::inaccessible, openFailure, -1, facts);
  }
  JpegInfo info;
  ScanStatus status = inspectJpeg(&reader, &info, true);
  // Taken before the reader is closed; fillFacts needs only the number.
  int64_t length = readerLength(&reader);
  closeReader(&reader);
  return fillFacts(status, info, length, facts);
}

const char* pixdim_error_key(int error) {
  // PIXDIM_NEED_MORE and PIXDIM_INVALID_ARGUMENT lie outside this range and give null.
  if (error < PIXDIM_OK || error > PIXDIM_NOT_JPEG) return nullptr;
  return fileErrorKey(static_cast<FileError>(error));
}

const char* pixdim_check_key(int check) {
  if (check < PIXDIM_CHECK_NONE || check > PIXDIM_CHECK_DAMAGED) return nullptr;
  return checkOutcomeKey(static_cast<CheckOutcome>(check));
}

const char* pixdim_version(void) { return PIXDIM_VERSION; }
