// The reader of the TIFF structure inside an Exif segment: IFD0 only, in
// one forward pass, values held elsewhere fetched with a seek and a seek
// back.
//
// Layouts, every number in the byte order of the mark:
//   header  mark "II"/"MM"(2)  42(2)  IFD0 offset(4)
//   IFD     entry count N(2)  N entries  next IFD offset(4, not read)
//   entry   tag(2)  type(2)  count(4)  value, or offset of the values(4)
// Offsets count from the header's first byte, the base.

#include <cmath>
#include <cstring>

#include "io/reader.h"
#include "jpeg/jpeg.h"

namespace {

enum TiffType : uint32_t {
  byteType = 1,
  asciiType = 2,
  shortType = 3,
  longType = 4,
  rationalType = 5,
  signedByteType = 6,
  undefinedType = 7,
  signedShortType = 8,
  signedLongType = 9,
  signedRationalType = 10,
  floatType = 11,
  doubleType = 12,
};

enum TiffTag : uint32_t {
  imageWidthTag = 256,
  imageLengthTag = 257,
  bitsPerSampleTag = 258,
  compressionTag = 259,
  photometricTag = 262,
  stripOffsetsTag = 273,
  orientationTag = 274,
  xResolutionTag = 282,
  yResolutionTag = 283,
  resolutionUnitTag = 296,
  colorMapTag = 320,
};

constexpr int32_t kUncompressed = 1;
constexpr int32_t kMissingPhotometric = -1;
constexpr int32_t kColorCountLimitBits = 24;
constexpr int32_t kLastOrientation = 8;

// One byte; 0xFF past the end, so that a value read past the end has all
// bits set.
uint32_t readByte(ByteReader* reader) {
  return static_cast<uint32_t>(readerByte(reader)) & 0xFF;
}

void passOverBytes(ByteReader* reader, int count) {
  for (int k = 0; k < count; ++k) readerByte(reader);
}

// The numbers of the structure, in the byte order its mark chose.
uint32_t read16(const TiffCursor& cursor) {
  return cursor.littleEndian ? readUint16LE(cursor.reader)
                             : readUint16BE(cursor.reader);
}

uint32_t read32(const TiffCursor& cursor) {
  return cursor.littleEndian ? readUint32LE(cursor.reader)
                             : readUint32BE(cursor.reader);
}

double readDouble(const TiffCursor& cursor) {
  return cursor.littleEndian ? readDoubleLE(cursor.reader)
                             : readDoubleBE(cursor.reader);
}

// The two's-complement reading of 32 bits, by a route that is defined for
// every value.
int32_t asSigned32(uint32_t bits) {
  if (bits <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(bits);
  return static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// The one place where an offset from the file becomes a reader position.
// The sum is formed in 64 bits: no 32-bit offset can wrap it.
bool seekToOffset(const TiffCursor& cursor, uint32_t offset) {
  if (cursor.base < 0 || cursor.base > INT64_MAX - static_cast<int64_t>(UINT32_MAX))
    return false;
  return seekReaderTo(cursor.reader,
                      cursor.base + static_cast<int64_t>(offset)) == 0;
}

// Reads what `readValue` reads at `offset`, then returns to where the
// reader stood, so that the walk stays on its entries; `fallback` where
// the offset cannot be reached.
template <typename Value, typename ReadValue>
Value readAtOffset(const TiffCursor& cursor, uint32_t offset, Value fallback,
                   ReadValue readValue) {
  int64_t back = readerTell(cursor.reader);
  Value value = seekToOffset(cursor, offset) ? readValue() : fallback;
  seekReaderTo(cursor.reader, back);
  return value;
}

// FLOAT and DOUBLE bits may spell an infinity or not-a-number (values read
// past the end have all bits set); like a zero denominator, no density.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

double floatFromBits(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return finiteOrZero(value);
}

// A rational's quotient; a zero denominator gives no density (0.0) rather
// than an infinity or not-a-number.
double quotient(double numerator, double denominator) {
  return denominator == 0 ? 0.0 : numerator / denominator;
}

double readRational(const TiffCursor& cursor) {
  uint32_t numerator = read32(cursor);
  uint32_t denominator = read32(cursor);
  return quotient(numerator, denominator);
}

double readSignedRational(const TiffCursor& cursor) {
  int32_t numerator = asSigned32(read32(cursor));
  int32_t denominator = asSigned32(read32(cursor));
  return quotient(numerator, denominator);
}

// The 4-byte value field of an entry with `count` values of `type`, as an
// unsigned integer: a single value of up to 4 bytes is taken from the
// field's first bytes, anything else is the field as it stands.
uint32_t readIntegerField(const TiffCursor& cursor, uint32_t type,
                          uint32_t count) {
  if (count != 1) return read32(cursor);
  switch (type) {
    case byteType:
    case signedByteType:
    case undefinedType: {
      uint32_t value = readByte(cursor.reader);
      passOverBytes(cursor.reader, 3);
      return value;
    }
    case shortType:
    case signedShortType: {
      uint32_t value = read16(cursor);
      read16(cursor);
      return value;
    }
    default:
      return read32(cursor);
  }
}

// The sum of `count` SHORT values at `offset`, bounded by the end of the
// reader and kept within int32 however large the count.
int32_t sumShortsAt(const TiffCursor& cursor, uint32_t offset, uint32_t count) {
  return readAtOffset(cursor, offset, 0, [&] {
    int64_t sum = 0;
    for (uint32_t k = 0; k < count && sum < INT32_MAX; ++k) {
      uint32_t value = read16(cursor);
      if (readerFailed(cursor.reader)) break;
      sum += value;
    }
    return sum < INT32_MAX ? static_cast<int32_t>(sum) : INT32_MAX;
  });
}

// BitsPerSample: one value in the entry, two 16-bit values packed into the
// value field (their sum does not depend on the byte order), or `count`
// values elsewhere.
int32_t readBitsTotal(TiffCursor* cursor) {
  uint32_t count;
  int32_t value = readTiffInteger(cursor, &count);
  uint32_t field = static_cast<uint32_t>(value);
  if (count == 1) return value;
  if (count == 2) return static_cast<int32_t>((field >> 16) + (field & 0xFFFF));
  return sumShortsAt(*cursor, field, count);
}

// 2 to the power of a total below kColorCountLimitBits; 1 for none.
int32_t colorCountOf(int32_t bitsTotal) {
  return bitsTotal <= 0 ? 1 : INT32_C(1) << bitsTotal;
}

// The eight orientations of Exif, 1-8; 0 for any other value.
int32_t orientationOf(int32_t value) {
  return value >= 1 && value <= kLastOrientation ? value : 0;
}

void store(int32_t* destination, int32_t value) {
  if (destination != nullptr) *destination = value;
}

void store(double* destination, double value) {
  if (destination != nullptr) *destination = value;
}

void setStartValues(const TiffInfo& outputs) {
  store(outputs.imageWidth, 0);
  store(outputs.imageLength, 0);
  store(outputs.bitsTotal, 0);
  store(outputs.colorCount, 0);
  store(outputs.photometric, kMissingPhotometric);
  store(outputs.compression, 0);
  store(outputs.stripOffsets, 0);
  store(outputs.colorMap, 0);
  store(outputs.orientation, 0);
  store(outputs.xResolution, 0.0);
  store(outputs.yResolution, 0.0);
  store(outputs.resolutionUnit, 0);
}

// Reads the mark "II" or "MM" into the cursor; false for any other mark.
bool chooseByteOrder(TiffCursor* cursor, const TiffInfo& outputs) {
  int first = readerByte(cursor->reader);
  int second = readerByte(cursor->reader);
  if (first != second || (first != 'I' && first != 'M')) return false;
  cursor->littleEndian = first == 'I';
  store(outputs.littleEndian, cursor->littleEndian ? 1 : 0);
  return true;
}

// Runs the IFD's entries as counted: an IFD cut short reads as all-bits-set
// values.  Once a read has met the end of the input or failed, the walk
// stops: every later byte would read as 0xFF, and a tag that holds a 0xFF
// byte is none the walk knows, so no further entry could change an output
// (or seek).  Stopping there spares 65535 entries of nothing after a count
// that lies.  Returns the BitsPerSample total.
int32_t walkIfd(TiffCursor* cursor, const TiffInfo& outputs) {
  int32_t bitsTotal = 0;
  uint32_t entryCount = read16(*cursor);
  for (uint32_t entry = 0;
       entry < entryCount && !readerFailed(cursor->reader); ++entry) {
    switch (read16(*cursor)) {
      case imageWidthTag:
        store(outputs.imageWidth, readTiffInteger(cursor, nullptr));
        break;
      case imageLengthTag:
        store(outputs.imageLength, readTiffInteger(cursor, nullptr));
        break;
      case bitsPerSampleTag:
        bitsTotal = readBitsTotal(cursor);
        break;
      case compressionTag: {
        int32_t compression = readTiffInteger(cursor, nullptr);
        store(outputs.compression, compression == kUncompressed ? 0 : compression);
        break;
      }
      case photometricTag:
        store(outputs.photometric, readTiffInteger(cursor, nullptr));
        break;
      case stripOffsetsTag:
        store(outputs.stripOffsets, readTiffInteger(cursor, nullptr));
        break;
      case orientationTag:
        store(outputs.orientation, orientationOf(readTiffInteger(cursor, nullptr)));
        break;
      case xResolutionTag:
        store(outputs.xResolution, readTiffReal(cursor));
        break;
      case yResolutionTag:
        store(outputs.yResolution, readTiffReal(cursor));
        break;
      case resolutionUnitTag:
        store(outputs.resolutionUnit, readTiffInteger(cursor, nullptr));
        break;
      case colorMapTag:
        store(outputs.colorMap, readTiffInteger(cursor, nullptr));
        break;
      default:
        read16(*cursor);  // type
        read32(*cursor);  // count
        read32(*cursor);  // value field
        break;
    }
  }
  return bitsTotal;
}

}  // namespace

uint32_t readUint16LE(ByteReader* reader) {
  uint32_t low = readByte(reader);
  uint32_t high = readByte(reader);
  return high << 8 | low;
}

uint32_t readUint32LE(ByteReader* reader) {
  uint32_t low = readUint16LE(reader);
  uint32_t high = readUint16LE(reader);
  return high << 16 | low;
}

uint32_t readUint32BE(ByteReader* reader) {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value = value << 8 | readByte(reader);
  return value;
}

double readDoubleLE(ByteReader* reader) {
  uint64_t low = readUint32LE(reader);
  uint64_t high = readUint32LE(reader);
  uint64_t bits = high << 32 | low;
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

double readDoubleBE(ByteReader* reader) {
  uint64_t high = readUint32BE(reader);
  uint64_t low = readUint32BE(reader);
  uint64_t bits = high << 32 | low;
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

int32_t readTiffInteger(TiffCursor* cursor, uint32_t* countOut) {
  uint32_t type = read16(*cursor);
  uint32_t count = read32(*cursor);
  if (countOut != nullptr) *countOut = count;
  return asSigned32(readIntegerField(*cursor, type, count));
}

double readTiffReal(TiffCursor* cursor) {
  const TiffCursor& at = *cursor;
  uint32_t type = read16(at);
  uint32_t count = read32(at);
  if (count != 1) return read32(at);
  switch (type) {
    case byteType:
    case signedByteType:
    case undefinedType:
    case shortType:
    case signedShortType:
    case longType:
    case signedLongType:
      return readIntegerField(at, type, count);
    case floatType:
      return floatFromBits(read32(at));
    case rationalType:
      return readAtOffset(at, read32(at), 0.0, [&] { return readRational(at); });
    case signedRationalType:
      return readAtOffset(at, read32(at), 0.0,
                          [&] { return readSignedRational(at); });
    case doubleType:
      return readAtOffset(at, read32(at), 0.0,
                          [&] { return finiteOrZero(readDouble(at)); });
    default:
      // ASCII and unknown types carry no number.
      read32(at);
      return 0.0;
  }
}

ScanStatus readExifResolution(ByteReader* reader, const TiffInfo& outputs) {
  setStartValues(outputs);
  if (reader == nullptr || readerFailed(reader)) return readFailure;
  TiffCursor cursor = {reader, readerTell(reader), false};
  if (readerByte(reader) == endOfInput)
    return readerInError(reader) ? readFailure : emptyFile;
  readerUnread(reader);
  if (!chooseByteOrder(&cursor, outputs)) return foreignFile;
  read16(cursor);  // 42, not tested: files that differ still read
  uint32_t ifdOffset = read32(cursor);
  // A seek past the end succeeds; such an IFD reads as 65535 unknown tags.
  if (!seekToOffset(cursor, ifdOffset) || readerFailed(reader))
    return readFailure;
  int32_t bitsTotal = walkIfd(&cursor, outputs);
  if (bitsTotal < kColorCountLimitBits)
    store(outputs.colorCount, colorCountOf(bitsTotal));
  store(outputs.bitsTotal, bitsTotal);
  return success;
}
