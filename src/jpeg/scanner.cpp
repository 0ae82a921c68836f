// The JPEG marker walk: from the start-of-image marker to the first frame
// header, taking the density and the format identifier from the application
// segments on the way.  Unneeded bytes are passed with forward seeks.

#include <cstdlib>
#include <cstring>

#include "jpeg/jpeg.h"
#include "jpeg/markers.h"
#include "io/reader.h"

namespace {

// 259 identifier bytes and the terminating zero, the size of formatName.
constexpr int64_t kIdentifierBufferSize = sizeof(JpegInfo::formatName);

// The state of one walk besides the record it fills.
struct Scan {
  ByteReader* reader;
  JpegInfo* info;
  bool wantFormat;
  // The identifier last read from an APP0 or APP1 segment; while it is not
  // empty, later APP1 segments are passed over unread.
  char identifier[kIdentifierBufferSize];
};

// Passes over what is left of a payload of `payload` bytes of which
// `consumed` have been read; nothing when none is left.
void skipRest(ByteReader* reader, int64_t payload, int64_t consumed) {
  if (payload - consumed > 0) readerSkip(reader, payload - consumed);
}

// The payload size n of a segment whose length field comes next; the field
// counts its own two bytes.
int64_t readPayloadSize(ByteReader* reader) {
  return static_cast<int64_t>(readUint16BE(reader)) - 2;
}

// Reads a zero-terminated identifier into `buffer` (kIdentifierBufferSize
// bytes).  Every byte up to the zero byte is consumed and counted in
// *length, even past the segment's end; only the first 259 are kept.  The
// buffer is always left zero-terminated.  False when the reader ends first.
bool readIdentifier(ByteReader* reader, char* buffer, int64_t* length) {
  int64_t count = 0;
  int byte;
  while ((byte = readerByte(reader)) != endOfInput && byte != 0) {
    if (count < kIdentifierBufferSize - 1) buffer[count] = static_cast<char>(byte);
    ++count;
  }
  buffer[count < kIdentifierBufferSize - 1 ? count : kIdentifierBufferSize - 1] =
      '\0';
  *length = count;
  return byte != endOfInput;
}

// formatName takes the identifier of the first segment that has one.
void keepFormatName(Scan& scan, const char* identifier) {
  if (scan.wantFormat && scan.info->formatName[0] == '\0')
    memcpy(scan.info->formatName, identifier, strlen(identifier) + 1);
}

// JFIF fields after "JFIF\0": major(1) minor(1) units(1) Xdensity(2)
// Ydensity(2) thumbnail width(1) height(1), 14 payload bytes in all with
// the identifier.  A reader that ends here shows at the top of the walk.
void readJfifFields(Scan& scan) {
  int major = readerByte(scan.reader);
  int minor = readerByte(scan.reader);
  int units = readerByte(scan.reader);
  uint32_t xDensity = readUint16BE(scan.reader);
  uint32_t yDensity = readUint16BE(scan.reader);
  readerByte(scan.reader);  // thumbnail width
  readerByte(scan.reader);  // thumbnail height
  if (scan.wantFormat) {
    scan.info->versionMajor = major;
    scan.info->versionMinor = minor;
  }
  scan.info->resolutionUnit = units;
  scan.info->xResolution = xDensity;
  scan.info->yResolution = yDensity;
}

// APP0 payload: identifier and its zero byte, then for "JFIF" the JFIF
// fields and a thumbnail, for "JFXX" an extension code(1) and its data.
bool readApp0(Scan& scan) {
  int64_t payload = readPayloadSize(scan.reader);
  int64_t length;
  if (!readIdentifier(scan.reader, scan.identifier, &length)) return false;
  if (strcmp(scan.identifier, "JFXX") == 0) {
    // The extension segment names the format even after a JFIF segment.
    if (scan.wantFormat) memcpy(scan.info->formatName, "JFXX", 5);
    readerByte(scan.reader);  // extension code
    skipRest(scan.reader, payload, 6);
    return true;
  }
  keepFormatName(scan, scan.identifier);
  if (strcmp(scan.identifier, "JFIF") == 0) {
    readJfifFields(scan);
    skipRest(scan.reader, payload, 14);
  } else {
    skipRest(scan.reader, payload, length + 1);
  }
  return true;
}

// TIFF counts its units from 1 (none, inch, centimetre), JpegInfo from 0;
// a missing tag (0) stays 0.  Any other value moves down by one too,
// wrapping at the bottom instead of overflowing.
int32_t unitFromTiff(int32_t tiffUnit) {
  if (tiffUnit == 0) return 0;
  return tiffUnit == INT32_MIN ? INT32_MAX : tiffUnit - 1;
}

void readExifDensity(Scan& scan) {
  TiffInfo outputs;
  outputs.xResolution = &scan.info->xResolution;
  outputs.yResolution = &scan.info->yResolution;
  outputs.resolutionUnit = &scan.info->resolutionUnit;
  outputs.orientation = &scan.info->orientation;
  readExifResolution(scan.reader, outputs);  // a broken block leaves zeros
  scan.info->resolutionUnit = unitFromTiff(scan.info->resolutionUnit);
}

// "Exif", its zero byte and the pad byte, which open an Exif payload.
constexpr char kExifMark[] = "Exif";
constexpr int64_t kExifMarkLength = 6;

bool readExifMark(ByteReader* reader) {
  for (int64_t index = 0; index < kExifMarkLength - 1; ++index)
    if (readerByte(reader) != static_cast<unsigned char>(kExifMark[index]))
      return false;
  return readerByte(reader) != endOfInput;
}

void readOrientation(ByteReader* reader, int32_t* orientation) {
  if (!readExifMark(reader)) return;
  TiffInfo outputs;
  outputs.orientation = orientation;
  readExifResolution(reader, outputs);
}

// Input read in turn: the segment's bytes, read as a skip would read them,
// and the orientation from those alone.  An offset beyond the segment
// would read on past what the reader keeps; no photo's orientation lies
// there.  Without memory for them the segment is passed over.
void readLaterOrientationInTurn(ByteReader* reader, int64_t payload,
                                int32_t* orientation) {
  unsigned char* bytes =
      static_cast<unsigned char*>(malloc(static_cast<size_t>(payload)));
  if (bytes == nullptr) {
    skipRest(reader, payload, 0);
    return;
  }
  int64_t count = 0;
  for (int byte; count < payload && (byte = readerByte(reader)) != endOfInput;
       ++count)
    bytes[count] = static_cast<unsigned char>(byte);
  if (count == payload) {
    ByteReader segment;
    openMemoryReader(&segment, bytes, static_cast<size_t>(payload));
    readOrientation(&segment, orientation);
    closeReader(&segment);
  }
  free(bytes);
}

// An Exif segment after the one that gave the density and the format is
// passed over for them, yet its orientation is the photo's where no earlier
// segment gave one.
void readLaterOrientation(Scan& scan, int64_t payload) {
  ByteReader* reader = scan.reader;
  if (scan.info->orientation != 0 || payload < kExifMarkLength) {
    skipRest(reader, payload, 0);
    return;
  }
  if (readerReadsInTurn(reader))
    return readLaterOrientationInTurn(reader, payload, &scan.info->orientation);
  int64_t payloadStart = readerTell(reader);
  readOrientation(reader, &scan.info->orientation);
  seekReaderTo(reader, payloadStart + payload);
}

// APP1 payload: identifier and its zero byte; for "Exif" a pad byte and the
// TIFF structure, which fills the rest of the payload.
bool readApp1(Scan& scan) {
  int64_t payload = readPayloadSize(scan.reader);
  if (scan.identifier[0] != '\0') {
    readLaterOrientation(scan, payload);
    return true;
  }
  int64_t payloadStart = readerTell(scan.reader);
  int64_t length;
  if (!readIdentifier(scan.reader, scan.identifier, &length)) return false;
  keepFormatName(scan, scan.identifier);
  if (strcmp(scan.identifier, "Exif") != 0) {
    skipRest(scan.reader, payload, length + 1);
    return true;
  }
  readerByte(scan.reader);  // pad byte
  readExifDensity(scan);
  seekReaderTo(scan.reader, payloadStart + payload);
  return true;
}

// APP2-APP15 payload: identifier and its zero byte, then data that is not
// read.  The identifier matters only while no format name is known.
bool readOtherApp(Scan& scan) {
  int64_t payload = readPayloadSize(scan.reader);
  if (!scan.wantFormat || scan.info->formatName[0] != '\0') {
    skipRest(scan.reader, payload, 0);
    return true;
  }
  int64_t length;
  if (!readIdentifier(scan.reader, scan.info->formatName, &length)) return false;
  skipRest(scan.reader, payload, length + 1);
  return true;
}

// Any other marker, even one that carries no length in JPEG (TEM, RSTn,
// SOI, EOI), is taken as a segment with a length field; a length below 4
// counts as a broken file.
bool skipSegment(ByteReader* reader) {
  uint32_t length = readUint16BE(reader);
  if (length < 4) return false;
  readerSkip(reader, static_cast<int64_t>(length) - 2);
  return !readerFailed(reader);
}

// The code of the next marker: 0xFF, any further 0xFF fill bytes, then a
// code byte.  Bytes before the 0xFF and stuffed zeros (0xFF 0x00) are
// passed over.  -1 when the reader ends or fails first.
int nextMarkerCode(ByteReader* reader) {
  for (;;) {
    int byte;
    do {
      byte = readerByte(reader);
      if (readerFailed(reader)) return -1;
    } while (byte != kMarkerPrefix);
    do {
      byte = readerByte(reader);
      if (readerFailed(reader)) return -1;
    } while (byte == kMarkerPrefix);
    if (byte != kStuffedZero) return byte;
  }
}

// Frame header after the SOFn code: Lf(2) P(1) Y(2) X(2) Nf(1), then
// 3 x Nf bytes of component specifications, which are not read.
ScanStatus readFrameHeader(ByteReader* reader, JpegInfo* info) {
  if (readerFailed(reader)) return readFailure;
  readUint16BE(reader);  // Lf
  int precision = readerByte(reader);
  uint32_t lines = readUint16BE(reader);
  uint32_t samplesPerLine = readUint16BE(reader);
  int components = readerByte(reader);
  if (readerFailed(reader)) return readFailure;
  info->height = static_cast<int32_t>(lines);
  info->width = static_cast<int32_t>(samplesPerLine);
  info->bitsPerPixel = precision * components;
  return success;
}

}  // namespace

uint32_t readUint16BE(ByteReader* reader) {
  int high = readerByte(reader);
  int low = readerByte(reader);
  if (high == endOfInput || low == endOfInput) return 0xFFFF;
  return static_cast<uint32_t>(high) << 8 | static_cast<uint32_t>(low);
}

ScanStatus scanMarkers(ByteReader* reader, JpegInfo* info, bool wantFormat) {
  if (reader == nullptr || info == nullptr) return readFailure;
  Scan scan;  // not cleared whole: only the identifier's first byte counts
  scan.reader = reader;
  scan.info = info;
  scan.wantFormat = wantFormat;
  scan.identifier[0] = '\0';
  for (;;) {
    if (readerFailed(reader)) return readFailure;
    int code = nextMarkerCode(reader);
    if (code < 0) return readFailure;
    if (isStartOfFrame(code)) {
      info->processType = code - kFirstFrameCode;
      return success;
    }
    bool intact;
    if (code == kApp0) {
      intact = readApp0(scan);
    } else if (code == kApp1) {
      intact = readApp1(scan);
    } else if (code >= kApp2 && code <= kApp15) {
      intact = readOtherApp(scan);
    } else {
      intact = skipSegment(reader);
    }
    if (!intact) return readFailure;
  }
}

ScanStatus inspectJpeg(ByteReader* reader, JpegInfo* info, bool wantFormat) {
  if (info == nullptr) return readFailure;
  *info = JpegInfo{};
  if (reader == nullptr || readerFailed(reader)) return readFailure;
  // A file that ends at its first byte is an empty file; one whose first
  // read fails is a file that cannot be read.
  int first = readerByte(reader);
  if (first == endOfInput)
    return readerInError(reader) ? readFailure : emptyFile;
  int second = first == kMarkerPrefix ? readerByte(reader) : endOfInput;
  if (readerInError(reader)) return readFailure;
  if (second != kStartOfImage) return foreignFile;
  ScanStatus status = scanMarkers(reader, info, wantFormat);
  if (status != success) return status;
  status = readFrameHeader(reader, info);
  // A read that failed inside a segment that the walk then passed (an Exif
  // value) leaves a header that was not read whole.
  return readerEverFailed(reader) ? readFailure : status;
}
