// The structure check: markers and segment lengths from SOI to EOI, the
// entropy-coded data after every scan header walked to the marker that
// ends it, restart markers counted.

#include "jpeg/check.h"

#include <cstdlib>
#include <cstring>

#include "jpeg/jpeg.h"
#include "jpeg/markers.h"

namespace {

// Takes in the eight codes that takeRestart numbers 0 to 7 by subtracting kFirstRestart.
bool isRestart(uint8_t code) {
  return code >= kFirstRestart && code <= kLastRestart;
}

// Ends the check with its first defect: feedCheck takes no byte once the phase is settled, so
// nothing overwrites the offset and reason. The reason is kept as a pointer, so it has to outlive
// the check, as the string literals passed here do.
void settleDamaged(StructureCheck* check, int64_t offset, const char* reason) {
  check->phase = CheckPhase::settled;
  check->defectOffset = offset;
  check->reason = reason;
}

// A marker code outside entropy-coded data, its 0xFF at markerOffset and
// the code itself the byte just fed.
void takeMarker(StructureCheck* check, uint8_t code) {
  int64_t at = check->markerOffset;
  if (code == kStartOfImage)
    return settleDamaged(check, at, "start of image inside the image");
  // feedByte hands restart codes met in scan data to takeRestart, so one that arrives here stood
  // between segments.
  if (isRestart(code))
    return settleDamaged(check, at, "restart marker outside scan data");
  if (code == kEndOfImage) {
    if (!check->scanSinceFrame)
      return settleDamaged(check, at, "end of image before any scan");
    check->phase = CheckPhase::afterImage;
    // feedByte has already counted the code byte, so this is the offset just past the marker: with
    // its 0xFF at 98 and its code at 99, endOfImage is 100.
    check->endOfImage = check->fed;
    return;
  }
  if (code == kTem) {  // stands alone, without a length
    check->phase = CheckPhase::betweenSegments;
    return;
  }
  if (code <= kLastReserved)
    return settleDamaged(check, at, "reserved marker");
  if (isStartOfFrame(code)) {
    // In a hierarchical image frames follow one another, each after the
    // scans of the one before.
    if (check->frameSeen && !(check->hierarchical && check->scanSinceFrame))
      return settleDamaged(check, at, "second frame header");
    check->frameSeen = true;
    // Each frame needs a scan of its own: an end of image that follows this header directly is
    // damage, even if an earlier frame had scans.
    check->scanSinceFrame = false;
  } else if (code == kStartOfScan && !check->frameSeen) {
    return settleDamaged(check, at, "scan header before the frame header");
  } else if (code == kHierarchical) {
    if (check->frameSeen)
      return settleDamaged(check, at, "hierarchical header after a frame");
    check->hierarchical = true;
  }
  // The code is kept until endSegment, because the length and payload may arrive in later feeds.
  check->code = code;
  check->partCount = 0;
  check->length = 0;
  check->phase = CheckPhase::segmentLength;
}

// The segment whose payload has just been passed over.
void endSegment(StructureCheck* check) {
  // Reached from takeLengthByte for an empty payload and from feedPayload for any other. The phase
  // is set to betweenSegments first; a scan header or a defect then replaces it.
  uint8_t code = check->code;
  int64_t at = check->markerOffset;
  check->phase = CheckPhase::betweenSegments;
  if (code == kRestartInterval) {
    // The length counts its own two bytes, so a two-byte interval makes 4.
    if (check->length != 4)
      return settleDamaged(check, at, "restart interval segment of a wrong length");
    // High byte first: 0x01 0x0A gives 266. An interval of 0 turns restarts off again, and
    // takeRestart then refuses every restart marker.
    check->restartInterval =
        static_cast<uint16_t>(check->fields[0] << 8 | check->fields[1]);
  } else if (code == kStartOfScan) {
    // The first payload byte is the component count. The length is 2 for itself, 1 for the count,
    // 2 for each component and 3 closing bytes, so three components need 12.
    uint32_t components = check->length > 2 ? check->fields[0] : 0;
    if (components < 1 || components > 4 || check->length != 6 + 2 * components)
      return settleDamaged(check, at, "scan header of a wrong length");
    check->phase = CheckPhase::scanData;
    // Restart numbering begins again at 0 in every scan.
    check->nextRestart = 0;
    check->scanSinceFrame = true;
  }
}

// Gathers the length high byte first over two calls, with partCount telling them apart, so the two
// bytes may come in separate feeds.
void takeLengthByte(StructureCheck* check, uint8_t byte) {
  check->length = static_cast<uint16_t>(check->length << 8 | byte);
  if (++check->partCount < 2) return;
  // Without this test a length of 0 or 1 would wrap the unsigned subtraction below into a huge
  // payload.
  if (check->length < 2)
    return settleDamaged(check, check->markerOffset, "segment length below 2");
  check->remaining = check->length - 2u;
  // Clears what the previous segment left, since a payload shorter than two bytes does not fill
  // both fields.
  check->fields[0] = check->fields[1] = 0;
  check->phase = CheckPhase::segmentPayload;
  // An empty payload ends at once. Left to the next feed, a segment that closes the input would
  // look cut short to finishCheck.
  if (check->remaining == 0) endSegment(check);
}

// A restart marker in entropy-coded data.
void takeRestart(StructureCheck* check, uint8_t code) {
  if (check->restartInterval == 0)
    return settleDamaged(check, check->markerOffset,
                         "restart marker without a restart interval");
  if (code - kFirstRestart != check->nextRestart)
    return settleDamaged(check, check->markerOffset,
                         "restart marker out of sequence");
  // The numbers run 0 to 7 and wrap: after 7, (7 + 1) & 7 is 0.
  check->nextRestart = static_cast<uint8_t>((check->nextRestart + 1) & 7);
  check->phase = CheckPhase::scanData;
}

// Feeds one byte in the phases that read byte by byte.
void feedByte(StructureCheck* check, uint8_t byte) {
  // Read before counting, so offset is this byte's own place while fed is already one past it.
  int64_t offset = check->fed++;
  switch (check->phase) {
    case CheckPhase::startOfImage:
      if (byte != (check->partCount == 0 ? kMarkerPrefix : kStartOfImage))
        return settleDamaged(check, 0, "no start of image");
      if (++check->partCount == 2) check->phase = CheckPhase::betweenSegments;
      return;
    case CheckPhase::betweenSegments:
      if (byte != kMarkerPrefix)
        return settleDamaged(check, offset, "stray byte between segments");
      // Marks the first 0xFF only. Fill bytes after it leave markerOffset alone, so a defect is
      // reported where the run begins.
      check->markerOffset = offset;
      check->phase = CheckPhase::markerCode;
      return;
    case CheckPhase::markerCode:
      if (byte == kMarkerPrefix) return;  // fill
      if (byte == kStuffedZero)
        return settleDamaged(check, check->markerOffset,
                             "stuffed zero outside scan data");
      return takeMarker(check, byte);
    case CheckPhase::segmentLength:
      return takeLengthByte(check, byte);
    case CheckPhase::scanMarkerCode:
      if (byte == kMarkerPrefix) return;  // fill
      if (byte == kStuffedZero) {
        // 0xFF 0x00 stands for a data byte of 0xFF, so the scan goes on.
        check->phase = CheckPhase::scanData;
        return;
      }
      if (isRestart(byte)) return takeRestart(check, byte);
      // Any other marker ends the scan and is judged as one between segments.
      return takeMarker(check, byte);
    default:
      return;
  }
}

// Passes over payload bytes; returns how many it took.
size_t feedPayload(StructureCheck* check, const unsigned char* bytes,
                   size_t count) {
  size_t taken = count < check->remaining ? count : check->remaining;
  // The payload bytes already passed in earlier feeds. If a four-byte interval segment is split
  // after its first payload byte, the second call has read = 1 and stores bytes[0] in fields[1].
  uint32_t read = check->length - 2u - check->remaining;
  for (uint32_t index = read; index < 2 && index - read < taken; ++index)
    check->fields[index] = bytes[index - read];
  check->remaining -= static_cast<uint32_t>(taken);
  check->fed += static_cast<int64_t>(taken);
  if (check->remaining == 0) endSegment(check);
  return taken;
}

// Passes over entropy-coded data up to the next 0xFF; returns how many
// bytes it took, the 0xFF included.
size_t feedScanData(StructureCheck* check, const unsigned char* bytes,
                    size_t count) {
  const void* prefix = memchr(bytes, kMarkerPrefix, count);
  if (prefix == nullptr) {
    check->fed += static_cast<int64_t>(count);
    return count;
  }
  // With fed at 1000 and the 0xFF at index 20, taken is 21, markerOffset 1020 and fed 1021. The
  // phase carries over, so the code may be the first byte of the next feed.
  size_t taken = static_cast<size_t>(static_cast<const unsigned char*>(prefix) -
                                     bytes) + 1;
  check->markerOffset = check->fed + static_cast<int64_t>(taken) - 1;
  check->fed += static_cast<int64_t>(taken);
  check->phase = CheckPhase::scanMarkerCode;
  return taken;
}

// Keeps the last two bytes across feeds of any size: after a feed ending in 0xFF, a one-byte feed
// shifts that 0xFF down and puts its own byte behind it.
void rememberLastBytes(StructureCheck* check, const unsigned char* bytes,
                       size_t count) {
  if (count >= 2) {
    check->lastBytes[0] = bytes[count - 2];
    check->lastBytes[1] = bytes[count - 1];
  } else if (count == 1) {
    check->lastBytes[0] = check->lastBytes[1];
    check->lastBytes[1] = bytes[0];
  }
}

bool isSettled(const StructureCheck& check) {
  return check.phase == CheckPhase::settled ||
         check.phase == CheckPhase::afterImage;
}

}  // namespace

// Must run before the first feed; it also makes a used check ready for another input.
void startCheck(StructureCheck* check) {
  *check = StructureCheck{};
  check->phase = CheckPhase::startOfImage;
  check->endOfImage = -1;
  check->defectOffset = -1;
}

// Takes the input in order, in pieces cut anywhere, since all progress is held in the check.
// Returns true once the outcome is decided; after the end of image further feeds still matter, as
// they count trailing bytes.
bool feedCheck(StructureCheck* check, const unsigned char* bytes,
               size_t count) {
  if (check->phase == CheckPhase::settled) return true;
  rememberLastBytes(check, bytes, count);
  size_t at = 0;
  while (at < count) {
    switch (check->phase) {
      case CheckPhase::segmentPayload:
        at += feedPayload(check, bytes + at, count - at);
        break;
      case CheckPhase::scanData:
        at += feedScanData(check, bytes + at, count - at);
        break;
      case CheckPhase::afterImage:
        check->fed += static_cast<int64_t>(count - at);
        return true;
      case CheckPhase::settled:
        return true;
      default:
        // One byte at a time, because each may change the phase and so which branch takes the
        // next.
        feedByte(check, bytes[at++]);
        break;
    }
  }
  return isSettled(*check);
}

CheckResult finishCheck(const StructureCheck& check, int64_t fileLength) {
  CheckResult result;
  if (check.phase == CheckPhase::afterImage) {
    // The feeding may have stopped soon after the end of image. With endOfImage 4800, fed 4900 and
    // a file length of 5000, 200 bytes trail; where no length is known, fed has to cover the whole
    // input.
    int64_t end = fileLength >= check.fed ? fileLength : check.fed;
    result.outcome = CheckOutcome::complete;
    result.trailingBytes = end - check.endOfImage;
    return result;
  }
  if (check.phase == CheckPhase::settled) {
    result.outcome = CheckOutcome::damaged;
    result.offset = check.defectOffset;
    result.reason = check.reason;
    return result;
  }
  // A segment that runs on past a file which ends with EOI has a length
  // that is wrong, not a part that is missing.
  bool inSegment = check.phase == CheckPhase::segmentPayload ||
                   check.phase == CheckPhase::segmentLength;
  // The closing end-of-image marker was swallowed as part of the segment, which is why the last
  // bytes are remembered apart from the phases.
  if (inSegment && check.fed >= 4 && check.lastBytes[0] == kMarkerPrefix &&
      check.lastBytes[1] == kEndOfImage) {
    result.outcome = CheckOutcome::damaged;
    result.offset = check.markerOffset;
    result.reason = "segment runs past the end of the file";
    return result;
  }
  result.outcome = CheckOutcome::truncated;
  result.offset = check.fed;
  return result;
}

const char* checkOutcomeKey(CheckOutcome outcome) {
  switch (outcome) {
    case CheckOutcome::complete:
      return "complete";
    case CheckOutcome::truncated:
      return "truncated";
    case CheckOutcome::damaged:
      return "damaged";
    case CheckOutcome::unchecked:
      break;
  }
  return nullptr;
}

// ---- Feeding from a reader ------------------------------------------------

bool checkReaderToEnd(ByteReader* reader, unsigned char* buffer,
                      size_t bufferSize, CheckResult* result) {
  *result = CheckResult{};
  StructureCheck check;
  startCheck(&check);
  const unsigned char* held;
  size_t heldCount;
  if (!readerHeldStart(reader, &held, &heldCount)) return false;
  feedCheck(&check, held, heldCount);
  // Reading goes on after the held bytes: all of memory, the kept start of input read in turn, or
  // 0 for a file read at offsets.
  int64_t offset = static_cast<int64_t>(heldCount);
  // A file that can be read at an offset need not be read past its EOI:
  // its length counts the trailing bytes.
  int64_t length = readerReadsInTurn(reader) ? -1 : readerLength(reader);
  while (check.phase != CheckPhase::settled &&
         !(check.phase == CheckPhase::afterImage && length >= 0)) {
    int64_t count = readerReadOn(reader, buffer, bufferSize, offset);
    if (count < 0) return false;
    if (count == 0) break;
    offset += count;
    feedCheck(&check, buffer, static_cast<size_t>(count));
  }
  *result = finishCheck(check, length);
  return true;
}

namespace {

// Past a defect that settles the check before any scan, the head holds
// this much more, for a header walk that passes over stray bytes.
constexpr size_t headBeyondDefect = 2 * checkReadSize;

// Whether the head of the input, as far as `check` has been fed, holds
// all that the header walk reads.
bool headIsRead(const StructureCheck* check, size_t count) {
  if (check->scanSinceFrame || check->phase == CheckPhase::afterImage)
    return true;
  // A defect at offset 100 asks for 100 + headBeyondDefect bytes. The settled check ignores the
  // extra ones, but count still grows towards that mark.
  return check->phase == CheckPhase::settled &&
         count >= static_cast<size_t>(check->defectOffset) + headBeyondDefect;
}

}  // namespace

// The caller starts the check and passes it on, already fed with the head, to checkRestOfInput.
// False means memory ran out; true with empty `kept` means the reader no longer holds its start.
// Otherwise the caller owns the malloc'd bytes.
bool keepInputHead(ByteReader* reader, KeptBytes* kept,
                   StructureCheck* check) {
  *kept = KeptBytes{};
  const unsigned char* held;
  size_t count;
  if (!readerHeldStart(reader, &held, &count)) return true;
  size_t capacity = count + checkReadSize;
  unsigned char* bytes = static_cast<unsigned char*>(malloc(capacity));
  if (bytes == nullptr) return false;
  if (count > 0) memcpy(bytes, held, count);
  feedCheck(check, bytes, count);
  bool ended = false;
  while (!headIsRead(check, count)) {
    // Doubles the block before the free room gets small, so each read can ask for at least half of
    // checkReadSize.
    if (capacity - count < checkReadSize / 2) {
      unsigned char* grown =
          static_cast<unsigned char*>(realloc(bytes, capacity * 2));
      if (grown == nullptr) {
        // A failed realloc leaves the old block allocated.
        free(bytes);
        return false;
      }
      bytes = grown;
      capacity *= 2;
    }
    int64_t read = readerReadOn(reader, bytes + count, capacity - count,
                                static_cast<int64_t>(count));
    // What was read before the failure is still handed over, with inputEnded false; the reader's
    // error indicator carries the failure to checkRestOfInput.
    if (read < 0) break;
    if (read == 0) {
      ended = true;
      break;
    }
    feedCheck(check, bytes + count, static_cast<size_t>(read));
    count += static_cast<size_t>(read);
  }
  kept->bytes = bytes;
  kept->count = count;
  kept->inputEnded = ended;
  return true;
}

bool checkRestOfInput(ByteReader* reader, const KeptBytes& head,
                      StructureCheck* check, unsigned char* buffer,
                      size_t bufferSize, CheckResult* result) {
  *result = CheckResult{};
  if (readerInError(reader)) return false;
  bool ended = head.inputEnded;
  int64_t offset = static_cast<int64_t>(head.count);
  // Reads on past the end of image up to the end of the input, because no length is passed to
  // finishCheck and the trailing bytes are counted by feeding them.
  while (!ended && check->phase != CheckPhase::settled) {
    int64_t read = readerReadOn(reader, buffer, bufferSize, offset);
    if (read < 0) return false;
    ended = read == 0;
    offset += read;
    // At the end this feeds 0 bytes, which changes nothing in the check.
    feedCheck(check, buffer, static_cast<size_t>(read));
  }
  *result = finishCheck(*check);
  return true;
}
