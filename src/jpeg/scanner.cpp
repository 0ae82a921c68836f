// The JPEG marker walk: from the start-of-image marker to the first frame
// header, taking the density and the format identifier from the application
// segments on the way.  Unneeded bytes are passed with forward seeks.

#include <cstring>

#include "jpeg/jpeg.h"
#include "platform/platform.h"

namespace {

constexpr int kMarkerPrefix = 0xFF;
constexpr int kStuffedZero = 0x00;
constexpr int kStartOfImage = 0xD8;
constexpr int kApp0 = 0xE0;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp15 = 0xEF;
constexpr int kFirstFrameCode = 0xC0;

// 259 identifier bytes and the terminating zero, the size of formatName.
constexpr int64_t kIdentifierBufferSize = sizeof(JpegInfo::formatName);

// The state of one walk besides the record it fills.
struct Scan {
  FILE* stream;
  JpegInfo* info;
  bool wantFormat;
  // The identifier last read from an APP0 or APP1 segment; while it is not
  // empty, later APP1 segments are passed over unread.
  char identifier[kIdentifierBufferSize];
};

// 0xC0-0xCF are the start-of-frame codes except three that share the range
// and carry ordinary segments: 0xC4 DHT (Huffman tables), 0xC8 JPG
// (reserved for extensions) and 0xCC DAC (arithmetic conditioning).
bool isStartOfFrame(int code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 &&
         code != 0xCC;
}

// Passes over what is left of a payload of `payload` bytes of which
// `consumed` have been read; nothing when none is left.
void skipRest(FILE* stream, int64_t payload, int64_t consumed) {
  if (payload - consumed > 0) streamSeek(stream, payload - consumed, SEEK_CUR);
}

// The payload size n of a segment whose length field comes next; the field
// counts its own two bytes.
int64_t readPayloadSize(FILE* stream) {
  return static_cast<int64_t>(readUint16BE(stream)) - 2;
}

// Reads a zero-terminated identifier into `buffer` (kIdentifierBufferSize
// bytes).  Every byte up to the zero byte is consumed and counted in
// *length, even past the segment's end; only the first 259 are kept.  The
// buffer is always left zero-terminated.  False when the stream ends first.
bool readIdentifier(FILE* stream, char* buffer, int64_t* length) {
  int64_t count = 0;
  int byte;
  while ((byte = streamByte(stream)) != EOF && byte != 0) {
    if (count < kIdentifierBufferSize - 1) buffer[count] = static_cast<char>(byte);
    ++count;
  }
  buffer[count < kIdentifierBufferSize - 1 ? count : kIdentifierBufferSize - 1] =
      '\0';
  *length = count;
  return byte != EOF;
}

// formatName takes the identifier of the first segment that has one.
void keepFormatName(Scan& scan, const char* identifier) {
  if (scan.wantFormat && scan.info->formatName[0] == '\0')
    memcpy(scan.info->formatName, identifier, strlen(identifier) + 1);
}

// JFIF fields after "JFIF\0": major(1) minor(1) units(1) Xdensity(2)
// Ydensity(2) thumbnail width(1) height(1), 14 payload bytes in all with
// the identifier.  A stream that ends here shows at the top of the walk.
void readJfifFields(Scan& scan) {
  int major = streamByte(scan.stream);
  int minor = streamByte(scan.stream);
  int units = streamByte(scan.stream);
  uint32_t xDensity = readUint16BE(scan.stream);
  uint32_t yDensity = readUint16BE(scan.stream);
  streamByte(scan.stream);  // thumbnail width
  streamByte(scan.stream);  // thumbnail height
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
  int64_t payload = readPayloadSize(scan.stream);
  int64_t length;
  if (!readIdentifier(scan.stream, scan.identifier, &length)) return false;
  if (strcmp(scan.identifier, "JFXX") == 0) {
    // The extension segment names the format even after a JFIF segment.
    if (scan.wantFormat) memcpy(scan.info->formatName, "JFXX", 5);
    streamByte(scan.stream);  // extension code
    skipRest(scan.stream, payload, 6);
    return true;
  }
  keepFormatName(scan, scan.identifier);
  if (strcmp(scan.identifier, "JFIF") == 0) {
    readJfifFields(scan);
    skipRest(scan.stream, payload, 14);
  } else {
    skipRest(scan.stream, payload, length + 1);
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
  readExifResolution(scan.stream, outputs);  // a broken block leaves zeros
  scan.info->resolutionUnit = unitFromTiff(scan.info->resolutionUnit);
}

// APP1 payload: identifier and its zero byte; for "Exif" a pad byte and the
// TIFF structure, which fills the rest of the payload.
bool readApp1(Scan& scan) {
  int64_t payload = readPayloadSize(scan.stream);
  if (scan.identifier[0] != '\0') {
    skipRest(scan.stream, payload, 0);
    return true;
  }
  int64_t payloadStart = streamTell(scan.stream);
  int64_t length;
  if (!readIdentifier(scan.stream, scan.identifier, &length)) return false;
  keepFormatName(scan, scan.identifier);
  if (strcmp(scan.identifier, "Exif") != 0) {
    skipRest(scan.stream, payload, length + 1);
    return true;
  }
  if (payloadStart < 0) return false;  // no way back to the segment's end
  streamByte(scan.stream);  // pad byte
  readExifDensity(scan);
  streamSeek(scan.stream, payloadStart + payload, SEEK_SET);
  return true;
}

// APP2-APP15 payload: identifier and its zero byte, then data that is not
// read.  The identifier matters only while no format name is known.
bool readOtherApp(Scan& scan) {
  int64_t payload = readPayloadSize(scan.stream);
  if (!scan.wantFormat || scan.info->formatName[0] != '\0') {
    skipRest(scan.stream, payload, 0);
    return true;
  }
  int64_t length;
  if (!readIdentifier(scan.stream, scan.info->formatName, &length)) return false;
  skipRest(scan.stream, payload, length + 1);
  return true;
}

// Any other marker, even one that carries no length in JPEG (TEM, RSTn,
// SOI, EOI), is taken as a segment with a length field; a length below 4
// counts as a broken file.
bool skipSegment(FILE* stream) {
  uint32_t length = readUint16BE(stream);
  if (length < 4) return false;
  streamSeek(stream, static_cast<int64_t>(length) - 2, SEEK_CUR);
  return !streamFailed(stream);
}

// The code of the next marker: 0xFF, any further 0xFF fill bytes, then a
// code byte.  Bytes before the 0xFF and stuffed zeros (0xFF 0x00) are
// passed over.  -1 when the stream ends or fails first.
int nextMarkerCode(FILE* stream) {
  for (;;) {
    int byte;
    do {
      byte = streamByte(stream);
      if (streamFailed(stream)) return -1;
    } while (byte != kMarkerPrefix);
    do {
      byte = streamByte(stream);
      if (streamFailed(stream)) return -1;
    } while (byte == kMarkerPrefix);
    if (byte != kStuffedZero) return byte;
  }
}

// Frame header after the SOFn code: Lf(2) P(1) Y(2) X(2) Nf(1), then
// 3 x Nf bytes of component specifications, which are not read.
ScanStatus readFrameHeader(FILE* stream, JpegInfo* info) {
  if (streamFailed(stream)) return readFailure;
  readUint16BE(stream);  // Lf
  int precision = streamByte(stream);
  uint32_t lines = readUint16BE(stream);
  uint32_t samplesPerLine = readUint16BE(stream);
  int components = streamByte(stream);
  if (streamFailed(stream)) return readFailure;
  info->height = static_cast<int32_t>(lines);
  info->width = static_cast<int32_t>(samplesPerLine);
  info->bitsPerPixel = precision * components;
  return success;
}

}  // namespace

uint32_t readUint16BE(FILE* stream) {
  int high = streamByte(stream);
  int low = streamByte(stream);
  if (high == EOF || low == EOF) return 0xFFFF;
  return static_cast<uint32_t>(high) << 8 | static_cast<uint32_t>(low);
}

ScanStatus scanMarkers(FILE* stream, JpegInfo* info, bool wantFormat) {
  if (stream == nullptr || info == nullptr) return readFailure;
  Scan scan;  // not cleared whole: only the identifier's first byte counts
  scan.stream = stream;
  scan.info = info;
  scan.wantFormat = wantFormat;
  scan.identifier[0] = '\0';
  for (;;) {
    if (streamFailed(stream)) return readFailure;
    int code = nextMarkerCode(stream);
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
      intact = skipSegment(stream);
    }
    if (!intact) return readFailure;
  }
}

ScanStatus inspectJpeg(FILE* stream, JpegInfo* info, bool wantFormat) {
  if (info == nullptr) return readFailure;
  *info = JpegInfo{};
  if (stream == nullptr || streamFailed(stream)) return readFailure;
  // A file that ends (or fails) at its first byte is an empty file.
  int first = streamByte(stream);
  if (first == EOF) return emptyFile;
  if (first != kMarkerPrefix || streamByte(stream) != kStartOfImage)
    return foreignFile;
  ScanStatus status = scanMarkers(stream, info, wantFormat);
  if (status != success) return status;
  return readFrameHeader(stream, info);
}
