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

#include "jpeg/jpeg.h"
#include "io/reader.h"

namespace {

// The readers that the byte-order mark selects.
struct TiffReaders {
  uint32_t (*read16)(ByteReader*);
  uint32_t (*read32)(ByteReader*);
  double (*readDouble)(ByteReader*);
};

const TiffReaders kLittleEndianReaders = {readUint16LE, readUint32LE,
                                          readDoubleLE};
const TiffReaders kBigEndianReaders = {readUint16BE, readUint32BE,
                                       readDoubleBE};

// The mark's choice travels with the walk through every read after the
// mark, so that no state outlives a call and calls on several threads
// never meet.
const TiffReaders& readersFor(bool littleEndian) {
  return littleEndian ? kLittleEndianReaders : kBigEndianReaders;
}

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
  xResolutionTag = 282,
  yResolutionTag = 283,
  resolutionUnitTag = 296,
  colorMapTag = 320,
};

constexpr int32_t kUncompressed = 1;
constexpr int32_t kMissingPhotometric = -1;
constexpr int32_t kColorCountLimitBits = 24;

// One byte; 0xFF past the end, so that a value read past the end has all
// bits set.
uint32_t readByte(ByteReader* reader) {
  return static_cast<uint32_t>(readerByte(reader)) & 0xFF;
}

void passOverBytes(ByteReader* reader, int count) {
  for (int k = 0; k < count; ++k) readerByte(reader);
}

// The two's-complement reading of 32 bits, by a route that is defined for
// every value.
int32_t asSigned32(uint32_t bits) {
  if (bits <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(bits);
  return static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// The one place where an offset from the file becomes a reader position.
// The sum is formed in 64 bits: no 32-bit offset can wrap it.
bool seekFromBase(ByteReader* reader, int64_t base, uint32_t offset) {
  if (base < 0 || base > INT64_MAX - static_cast<int64_t>(UINT32_MAX))
    return false;
  return seekReaderTo(reader, base + static_cast<int64_t>(offset)) == 0;
}

// A rational's quotient; a zero denominator gives no density (0.0) rather
// than an infinity or not-a-number.
double readRational(ByteReader* reader, const TiffReaders& readers) {
  uint32_t numerator = readers.read32(reader);
  uint32_t denominator = readers.read32(reader);
  if (denominator == 0) return 0.0;
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

double readSignedRational(ByteReader* reader, const TiffReaders& readers) {
  int32_t numerator = asSigned32(readers.read32(reader));
  int32_t denominator = asSigned32(readers.read32(reader));
  if (denominator == 0) return 0.0;
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

// FLOAT and DOUBLE bits may spell an infinity or not-a-number (values read
// past the end have all bits set); like a zero denominator, no density.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

double readSelectedDouble(ByteReader* reader, const TiffReaders& readers) {
  return finiteOrZero(readers.readDouble(reader));
}

// Reads the value at base + offset with `readValue`, then returns to where
// the reader stood, so that the walk stays on its entries.
double fetchElsewhere(ByteReader* reader, const TiffReaders& readers,
                      int64_t base, uint32_t offset,
                      double (*readValue)(ByteReader*, const TiffReaders&)) {
  int64_t back = readerTell(reader);
  if (back < 0) return 0.0;
  double value =
      seekFromBase(reader, base, offset) ? readValue(reader, readers) : 0.0;
  seekReaderTo(reader, back);
  return value;
}

double floatFromBits(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return finiteOrZero(value);
}

// The 4-byte value field of an entry with `count` values of `type`, as an
// unsigned integer: a single value of up to 4 bytes is taken from the
// field's first bytes, anything else is the field as it stands.
uint32_t readIntegerField(ByteReader* reader, const TiffReaders& readers,
                          uint32_t type, uint32_t count) {
  if (count != 1) return readers.read32(reader);
  switch (type) {
    case byteType:
    case signedByteType:
    case undefinedType: {
      uint32_t value = readByte(reader);
      passOverBytes(reader, 3);
      return value;
    }
    case shortType:
    case signedShortType: {
      uint32_t value = readers.read16(reader);
      readers.read16(reader);
      return value;
    }
    default:
      return readers.read32(reader);
  }
}

// The sum of `count` SHORT values at base + offset, bounded by the end of
// the reader and kept within int32 however large the count.
int32_t sumShortsElsewhere(ByteReader* reader, const TiffReaders& readers,
                           int64_t base, uint32_t offset, uint32_t count) {
  int64_t back = readerTell(reader);
  if (back < 0) return 0;
  int64_t sum = 0;
  if (seekFromBase(reader, base, offset)) {
    for (uint32_t k = 0; k < count && sum < INT32_MAX; ++k) {
      uint32_t value = readers.read16(reader);
      if (readerFailed(reader)) break;
      sum += value;
    }
  }
  seekReaderTo(reader, back);
  return sum < INT32_MAX ? static_cast<int32_t>(sum) : INT32_MAX;
}

// BitsPerSample: one value in the entry, two 16-bit values packed into the
// value field (their sum does not depend on the byte order), or `count`
// values elsewhere.
int32_t readBitsTotal(ByteReader* reader, bool littleEndian, int64_t base) {
  uint32_t count;
  int32_t value = readTiffInteger(reader, littleEndian, &count);
  uint32_t field = static_cast<uint32_t>(value);
  if (count == 1) return value;
  if (count == 2) return static_cast<int32_t>((field >> 16) + (field & 0xFFFF));
  return sumShortsElsewhere(reader, readersFor(littleEndian), base, field,
                            count);
}

// 2 to the power of a total below kColorCountLimitBits; 1 for none.
int32_t colorCountOf(int32_t bitsTotal) {
  return bitsTotal <= 0 ? 1 : INT32_C(1) << bitsTotal;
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
  store(outputs.xResolution, 0.0);
  store(outputs.yResolution, 0.0);
  store(outputs.resolutionUnit, 0);
}

// Reads the mark "II" or "MM" into *littleEndian; false for any other mark.
bool chooseByteOrder(ByteReader* reader, const TiffInfo& outputs,
                     bool* littleEndian) {
  int first = readerByte(reader);
  int second = readerByte(reader);
  if (first == 'I' && second == 'I') {
    *littleEndian = true;
    store(outputs.littleEndian, 1);
    return true;
  }
  if (first == 'M' && second == 'M') {
    *littleEndian = false;
    store(outputs.littleEndian, 0);
    return true;
  }
  return false;
}

// Runs the IFD's entries as counted: an IFD cut short reads as all-bits-set
// values.  Once a read has met the end of the input or failed, the walk
// stops: every later byte would read as 0xFF, and a tag that holds a 0xFF byte is none
// the walk knows, so no further entry could change an output (or seek).
// Stopping there spares 65535 entries of nothing after a count that lies.
// Returns the BitsPerSample total.
int32_t walkIfd(ByteReader* reader, bool littleEndian, int64_t base,
                const TiffInfo& outputs) {
  const TiffReaders& readers = readersFor(littleEndian);
  int32_t bitsTotal = 0;
  uint32_t entryCount = readers.read16(reader);
  for (uint32_t entry = 0; entry < entryCount && !readerFailed(reader); ++entry) {
    switch (readers.read16(reader)) {
      case imageWidthTag:
        store(outputs.imageWidth, readTiffInteger(reader, littleEndian, nullptr));
        break;
      case imageLengthTag:
        store(outputs.imageLength, readTiffInteger(reader, littleEndian, nullptr));
        break;
      case bitsPerSampleTag:
        bitsTotal = readBitsTotal(reader, littleEndian, base);
        break;
      case compressionTag: {
        int32_t compression = readTiffInteger(reader, littleEndian, nullptr);
        store(outputs.compression, compression == kUncompressed ? 0 : compression);
        break;
      }
      case photometricTag:
        store(outputs.photometric, readTiffInteger(reader, littleEndian, nullptr));
        break;
      case stripOffsetsTag:
        store(outputs.stripOffsets, readTiffInteger(reader, littleEndian, nullptr));
        break;
      case xResolutionTag:
        store(outputs.xResolution, readTiffReal(reader, littleEndian, base));
        break;
      case yResolutionTag:
        store(outputs.yResolution, readTiffReal(reader, littleEndian, base));
        break;
      case resolutionUnitTag:
        store(outputs.resolutionUnit, readTiffInteger(reader, littleEndian, nullptr));
        break;
      case colorMapTag:
        store(outputs.colorMap, readTiffInteger(reader, littleEndian, nullptr));
        break;
      default:
        readers.read16(reader);  // type
        readers.read32(reader);  // count
        readers.read32(reader);  // value field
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

int32_t readTiffInteger(ByteReader* reader, bool littleEndian,
                        uint32_t* countOut) {
  const TiffReaders& readers = readersFor(littleEndian);
  uint32_t type = readers.read16(reader);
  uint32_t count = readers.read32(reader);
  if (countOut != nullptr) *countOut = count;
  return asSigned32(readIntegerField(reader, readers, type, count));
}

double readTiffReal(ByteReader* reader, bool littleEndian, int64_t base) {
  const TiffReaders& readers = readersFor(littleEndian);
  uint32_t type = readers.read16(reader);
  uint32_t count = readers.read32(reader);
  if (count != 1) return readers.read32(reader);
  switch (type) {
    case byteType:
    case signedByteType:
    case undefinedType:
    case shortType:
    case signedShortType:
    case longType:
    case signedLongType:
      return readIntegerField(reader, readers, type, count);
    case floatType:
      return floatFromBits(readers.read32(reader));
    case rationalType:
    case signedRationalType:
    case doubleType: {
      uint32_t offset = readers.read32(reader);
      double (*readValue)(ByteReader*, const TiffReaders&) =
          type == rationalType         ? readRational
          : type == signedRationalType ? readSignedRational
                                       : readSelectedDouble;
      return fetchElsewhere(reader, readers, base, offset, readValue);
    }
    default:
      // ASCII and unknown types carry no number.
      readers.read32(reader);
      return 0.0;
  }
}

ScanStatus readExifResolution(ByteReader* reader, const TiffInfo& outputs) {
  int64_t base = reader != nullptr ? readerTell(reader) : -1;
  setStartValues(outputs);
  if (reader == nullptr || readerFailed(reader)) return readFailure;
  if (readerByte(reader) == endOfInput)
    return readerInError(reader) ? readFailure : emptyFile;
  readerUnread(reader);
  bool littleEndian = false;
  if (!chooseByteOrder(reader, outputs, &littleEndian)) return foreignFile;
  const TiffReaders& readers = readersFor(littleEndian);
  readers.read16(reader);  // 42, not tested: files that differ still read
  uint32_t ifdOffset = readers.read32(reader);
  // A seek past the end succeeds; such an IFD reads as 65535 unknown tags.
  if (!seekFromBase(reader, base, ifdOffset) || readerFailed(reader))
    return readFailure;
  int32_t bitsTotal = walkIfd(reader, littleEndian, base, outputs);
  if (bitsTotal < kColorCountLimitBits)
    store(outputs.colorCount, colorCountOf(bitsTotal));
  store(outputs.bitsTotal, bitsTotal);
  return success;
}
