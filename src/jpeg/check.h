// The structure check: whether a JPEG file's markers, segments and
// entropy-coded data stand as they must from SOI to EOI, without decoding.
//
// The check is a state machine fed the file's bytes in order from offset 0,
// in chunks of any size; it reads nothing itself, allocates nothing and
// keeps nothing beyond its record, so the same bytes give the same outcome
// however they are split.  checkReaderToEnd feeds it from a reader.
#ifndef PIXDIM_JPEG_CHECK_H_
#define PIXDIM_JPEG_CHECK_H_

#include <cstddef>
#include <cstdint>

#include "io/reader.h"

enum class CheckOutcome : uint8_t {
  unchecked,  // no check was asked for, or it could not run
  complete,   // EOI where the structure ends
  truncated,  // the file ends before EOI
  damaged,    // a defect before the end
};

struct CheckResult {
  CheckOutcome outcome = CheckOutcome::unchecked;
  // The first defect: for truncated the file's length, where the missing
  // bytes begin; for damaged the offset of the offending marker or
  // segment (its first 0xFF byte); -1 otherwise.
  int64_t offset = -1;
  // For complete, the bytes after EOI (more images of a multi-picture
  // file, a gain map); -1 otherwise.
  int64_t trailingBytes = -1;
  // For damaged, a short English text saying what is wrong (a constant);
  // null otherwise.
  const char* reason = nullptr;
};

// Where the machine stands.  Offsets count bytes fed from offset 0.
enum class CheckPhase : uint8_t {
  startOfImage,      // before SOI's two bytes
  betweenSegments,   // a marker's 0xFF comes next
  markerCode,        // after 0xFF: fill bytes, then the code
  segmentLength,     // inside a length field
  segmentPayload,    // passing over a payload
  scanData,          // entropy-coded data
  scanMarkerCode,    // after 0xFF in entropy-coded data
  afterImage,        // after EOI: trailing bytes
  settled,           // damaged: nothing more is read
};

struct StructureCheck {
  CheckPhase phase;
  int64_t fed;            // bytes fed so far
  int64_t markerOffset;   // the first 0xFF of the marker being read
  uint8_t code;           // the marker code of the segment being read
  uint8_t partCount;      // bytes of SOI or of the length field read
  uint16_t length;        // the segment's length field
  uint32_t remaining;     // payload bytes still to pass
  uint8_t fields[2];      // the payload's first two bytes
  uint16_t restartInterval;  // from the last DRI; 0: none
  uint8_t nextRestart;    // the RSTn expected next in this scan
  bool frameSeen;
  bool hierarchical;      // a DHP segment came first: frames follow frames
  bool scanSinceFrame;
  int64_t endOfImage;     // the offset just after EOI
  uint8_t lastBytes[2];   // the last two bytes fed, the last one second
  int64_t defectOffset;
  const char* reason;
};

// Sets the machine to its start: nothing fed.
void startCheck(StructureCheck* check);

// Feeds the next `count` bytes of the file.  Returns true once the
// structure is settled: damaged, or EOI met, after which only the count of
// trailing bytes depends on further bytes.
bool feedCheck(StructureCheck* check, const unsigned char* bytes,
               size_t count);

// The outcome after the bytes fed, which are taken to be the whole file.
// `fileLength`, where not negative, is the file's length and counts the
// trailing bytes of a complete image that were not fed.
CheckResult finishCheck(const StructureCheck& check, int64_t fileLength = -1);

// The record key of an outcome: "complete", "truncated", "damaged"; null
// for unchecked.
const char* checkOutcomeKey(CheckOutcome outcome);

// ---- Feeding from a reader ------------------------------------------------

// The size of the reads that pass through a file after its header.
constexpr size_t checkReadSize = 1024 * 1024;

// Checks the file open in `reader` from offset 0 to its end, in reads of
// `bufferSize` bytes into `buffer` (reads the reader would make in its own
// block size are made here in the larger one).  Where the reader holds the
// file's start (memory, kept bytes, input read in turn whose start is still
// held) those bytes are fed first.  Returns false, with *result unchecked,
// where the file's start can no longer be read (input read in turn that
// the header walk read beyond its window) or a read fails; the reader's
// error indicator then tells a failure.  Leaves the reader at an arbitrary
// position.
bool checkReaderToEnd(ByteReader* reader, unsigned char* buffer,
                      size_t bufferSize, CheckResult* result);

// The whole of input read in turn, kept from its start: a heap block
// (release with free), null when nothing is kept.
struct KeptBytes {
  unsigned char* bytes = nullptr;
  size_t count = 0;
  bool inputEnded = false;  // the input ended right after them
};

// Keeps the head of input read in turn, from its start, so that it can be
// inspected after the input has gone on: what the reader holds of it,
// then more, in reads of checkReadSize or more, each fed to `check` as it
// comes.  Reading stops once the check has passed the first scan header
// (the header walk reads no further), once it has settled (and a little
// more is kept, for a walk that passes over what the check finds
// damaged), or at the end.  Keeps nothing where the reader no longer holds
// the start.  Where a read fails, the bytes before it are kept and not
// inputEnded, so that a reader over them fails there too.  False when
// memory for them ran out.  The rest is for checkRestOfInput.
bool keepInputHead(ByteReader* reader, KeptBytes* kept,
                   StructureCheck* check);

// Feeds the rest of input read in turn, after what keepInputHead kept, to
// `check`, in reads of `bufferSize` into `buffer`, and sets *result.
// False, with *result unchecked, where a read fails, then or before.
bool checkRestOfInput(ByteReader* reader, const KeptBytes& head,
                      StructureCheck* check, unsigned char* buffer,
                      size_t bufferSize, CheckResult* result);

#endif  // PIXDIM_JPEG_CHECK_H_
