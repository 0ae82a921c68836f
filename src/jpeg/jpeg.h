// JPEG inspection: the header scanner, its status codes, and the reader of
// the TIFF structure inside an Exif segment.
//
// Nothing here prints, allocates, or ends the process.  Streams belong to
// the caller, who opens them in binary mode at offset 0 and closes them.
#ifndef PIXDIM_JPEG_JPEG_H_
#define PIXDIM_JPEG_JPEG_H_

#include <cstdint>
#include <cstdio>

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

// The constant Japanese message of a status code; "未定義状態" for a code
// without a message of its own.  Never fails.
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
};

// Reads the header of the JPEG stream up to and including the first frame
// header into `info`, which it first sets to all zeros.  With `wantFormat`
// false, formatName and the versions are not wanted and APP2-APP15
// segments are skipped whole.  Returns success, readFailure (a missing or
// failed stream, truncation, no frame, a bad segment length), emptyFile
// or foreignFile (no SOI).  Leaves the stream at an arbitrary position.
ScanStatus inspectJpeg(FILE* stream, JpegInfo* info, bool wantFormat);

// The marker walk of inspectJpeg, after SOI: fills processType and the
// application-segment fields, and returns 0 with the stream right after the
// code of the first start-of-frame marker, or readFailure.
ScanStatus scanMarkers(FILE* stream, JpegInfo* info, bool wantFormat);

// Big-endian unsigned 16-bit value; 0xFFFF where a byte is missing.
uint32_t readUint16BE(FILE* stream);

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
  int32_t* littleEndian = nullptr;    // 1 for "II", 0 for "MM"
  double* xResolution = nullptr;      // tag 282
  double* yResolution = nullptr;      // tag 283
  int32_t* resolutionUnit = nullptr;  // tag 296, TIFF numbering, 0 missing
};

// Reads the TIFF structure that starts at the stream's position (the base
// of every offset in it).  Every wanted field but littleEndian first gets
// its start value.  Returns success, readFailure (missing or failed stream,
// or a failed seek to IFD0), emptyFile (nothing at the base) or foreignFile
// (no "II" or "MM" mark).  Leaves the stream at an arbitrary position.
ScanStatus readExifResolution(FILE* stream, const TiffInfo& outputs);

// Read the 10 bytes of an IFD entry after its tag (type, count, value
// field) with the byte order chosen by the last valid mark, and return the
// value: as an integer (countOut, when given, receives the count), or as a
// real, fetching values held elsewhere relative to `base` and coming back.
int32_t readTiffInteger(FILE* stream, uint32_t* countOut);
double readTiffReal(FILE* stream, int64_t base);

// The byte-order readers.  They make no end-of-stream test: a byte read
// past the end contributes all bits set.
uint32_t readUint16LE(FILE* stream);
uint32_t readUint32LE(FILE* stream);
uint32_t readUint32BE(FILE* stream);
double readDoubleLE(FILE* stream);
double readDoubleBE(FILE* stream);

#endif  // PIXDIM_JPEG_JPEG_H_
