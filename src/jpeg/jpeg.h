// JPEG inspection: the header scanner, its status codes, and the reader of
// the TIFF structure inside an Exif segment.
//
// Nothing here prints, allocates, or ends the process.  Readers belong to
// the caller, who opens them at offset 0 and closes them.
#ifndef PIXDIM_JPEG_JPEG_H_
#define PIXDIM_JPEG_JPEG_H_

#include <cstdint>

#include "io/reader.h"

// ---- Status codes -----------------------------------------------------

// The signed status of inspecting one file; 0 is success.  inspectJpeg
// produces only success, readFailure, emptyFile and foreignFile; the other
// codes have a message and no producer.
using ScanStatus = int;
enum : ScanStatus {
  success = 0,
  readFailure = 1,
  writeFailure = 2,
  openFailure = 3,
  closeFailure = 4,
  emptyFile = 5,
  foreignFile = 6,
  compressedUnconvertible = 7,
  badData = 8,
  badImageSize = 9,
  badColorCount = 10,
  outOfMemory = 11,
  state1 = 101,  // state1 ... state10 are 101 ... 110
  state10 = 110,
};

// The constant Japanese message of a status code, in code page 932
// (utf8::statusMessage of jpeg/facts.h gives the same text in UTF-8);
// "未定義状態" for a code without a message of its own.  Never fails.
const char* statusMessage(ScanStatus code);

// ---- Header scanner ---------------------------------------------------

// What inspecting one file yields; meaningful only with status 0.
struct JpegInfo {
  int32_t width;           // X of the frame header, 0-65535
  int32_t height;          // Y of the frame header, 0-65535 (0: set by DNL)
  int32_t bitsPerPixel;    // sample precision times component count
  double xResolution;      // densities from JFIF or Exif
  double yResolution;
  int32_t resolutionUnit;  // 0 none, 1 dots per inch, 2 dots per cm
  int32_t processType;     // start-of-frame code minus 0xC0
  char formatName[260];    // identifier of the first identified APPn
  int32_t versionMajor;    // JFIF version, 0 where there is none
  int32_t versionMinor;
  int32_t orientation;     // Exif orientation of IFD0, 1-8; 0 for none
};

// Reads the header of the JPEG file up to and including the first frame
// header into `info`, which it first sets to all zeros.  With `wantFormat`
// false, formatName and the versions are not wanted and APP2-APP15
// segments are skipped whole.  Returns success, readFailure (a missing or
// failed reader, a read that failed anywhere, truncation, no frame, a bad
// segment length), emptyFile (nothing to read) or foreignFile (no SOI).  Leaves the reader at an arbitrary position.
ScanStatus inspectJpeg(ByteReader* reader, JpegInfo* info, bool wantFormat);

// The marker walk of inspectJpeg, after SOI: fills processType and the
// application-segment fields, and returns 0 with the reader right after the
// code of the first start-of-frame marker, or readFailure.
ScanStatus scanMarkers(ByteReader* reader, JpegInfo* info, bool wantFormat);

// Big-endian unsigned 16-bit value; 0xFFFF where a byte is missing.
uint32_t readUint16BE(ByteReader* reader);

// ---- Derived facts ----------------------------------------------------

// Whether a marker code starts a frame: 0xC0-0xCF except three that share
// the range and carry ordinary segments, 0xC4 DHT (Huffman tables), 0xC8
// JPG (reserved for extensions) and 0xCC DAC (arithmetic conditioning).
bool isStartOfFrame(int code);

// The short label of a start-of-frame index (" B", " Sh", ... " dLa"), a
// space first as the report's column shows it; the empty text for 4, 8,
// 12 and values outside 0-15.
const char* processTypeLabel(int32_t processType);

// The bytes the image would take uncompressed: the numerator of the
// compression ratio.
double rawSize(const JpegInfo& info);

// Writes the version into `out` as snprintf's "%d.%02d" writes it ("1.01",
// "2.10", "1.100"), cut to `capacity` as snprintf cuts: the one spelling of
// the report's column, the records and the library.
void formatVersionText(char* out, size_t capacity, int32_t major,
                       int32_t minor);

// ---- Exif / TIFF reader -----------------------------------------------

// What the reader can deliver from IFD0.  Each member is an optional
// destination: the reader writes only the non-null ones.
struct TiffInfo {
  int32_t* imageWidth = nullptr;      // tag 256
  int32_t* imageLength = nullptr;     // tag 257
  int32_t* bitsTotal = nullptr;       // tag 258, summed over its values
  int32_t* colorCount = nullptr;      // 2^bitsTotal below 24 bits, else 0
  int32_t* photometric = nullptr;     // tag 262; -1 where missing
  int32_t* compression = nullptr;     // tag 259; 1 (none) reads as 0
  int32_t* stripOffsets = nullptr;    // tag 273
  int32_t* colorMap = nullptr;        // tag 320
  int32_t* orientation = nullptr;     // tag 274, 1-8; 0 missing or other
  int32_t* littleEndian = nullptr;    // 1 for "II", 0 for "MM"
  double* xResolution = nullptr;      // tag 282
  double* yResolution = nullptr;      // tag 283
  int32_t* resolutionUnit = nullptr;  // tag 296, TIFF numbering, 0 missing
};

// Reads the TIFF structure that starts at the reader's position (the base
// of every offset in it).  Every wanted field but littleEndian first gets
// its start value.  Returns success, readFailure (missing or failed reader,
// a read that failed at the base, or a failed seek to IFD0), emptyFile
// (nothing at the base) or foreignFile
// (no "II" or "MM" mark).  Leaves the reader at an arbitrary position.
ScanStatus readExifResolution(ByteReader* reader, const TiffInfo& outputs);

// A walk's place in a TIFF structure: the reader, the base every offset
// in it counts from, and the byte order its mark chose, once.
struct TiffCursor {
  ByteReader* reader;
  int64_t base;
  bool littleEndian;  // "II"; "MM" is big-endian
};

// Read the 10 bytes of an IFD entry after its tag (type, count, value
// field) in the cursor's byte order, and return the value: as an integer
// (countOut, when given, receives the count), or as a real, fetching
// values held elsewhere from the base and coming back.
int32_t readTiffInteger(TiffCursor* cursor, uint32_t* countOut);
double readTiffReal(TiffCursor* cursor);

// The byte-order readers.  They make no end-of-input test: a byte read
// past the end contributes all bits set.
uint32_t readUint16LE(ByteReader* reader);
uint32_t readUint32LE(ByteReader* reader);
uint32_t readUint32BE(ByteReader* reader);
double readDoubleLE(ByteReader* reader);
double readDoubleBE(ByteReader* reader);

#endif  // PIXDIM_JPEG_JPEG_H_
