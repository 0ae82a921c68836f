// What a record shows of one file, from what the inspection found: the
// error kind and its warning text, the density, the sides as shown, the
// compression ratio and the texts in UTF-8.  The program's records and the
// C library both take them from here.
//
// Nothing here prints or keeps state: any thread may call it.  Only a text
// beyond ASCII takes memory, what the platform's converter takes.
#ifndef PIXDIM_JPEG_FACTS_H_
#define PIXDIM_JPEG_FACTS_H_

#include <cstddef>
#include <cstdint>

#include "jpeg/jpeg.h"

// ---- The error kind ---------------------------------------------------

// Why a file argument gave no facts; `none` for a file with facts.  The
// values are the library's error codes.
enum class FileError : uint8_t {
  none,
  missing,       // no such path
  inaccessible,  // it exists and cannot be opened
  unreadable,    // the header cannot be read up to its frame
  empty,         // nothing to read
  notJpeg,       // no JPEG start-of-image
};

// The error kind of an inspection that ended with `status`: empty for
// emptyFile, notJpeg for foreignFile, none for success, unreadable for
// every other status.
FileError fileErrorOf(ScanStatus status);

// The key of an error kind ("missing", "inaccessible", "unreadable",
// "empty", "not-jpeg"); null for none.
const char* fileErrorKey(FileError error);

// ---- Warning texts ----------------------------------------------------
//
// The same texts twice, each spelled once in messages.cpp: as the program
// holds them, in code page 932, and in UTF-8 (namespace utf8), as records
// and the library hand them out.

// The warning text of an error kind, as the report's warning lines spell
// it: "存在せず" for missing, "アクセス不能" for inaccessible, and for
// the kinds an inspection ends with the statusMessage of `status`; null
// for none.
const char* fileErrorMessage(FileError error, ScanStatus status);

// The warning text of an empty name in a list of names: "空のファイル名".
const char* emptyNameMessage();

namespace utf8 {
const char* statusMessage(ScanStatus code);
const char* fileErrorMessage(FileError error, ScanStatus status);
const char* emptyNameMessage();
}  // namespace utf8

// ---- Image facts ------------------------------------------------------

// The unit of a density; the values are the library's unit codes.
enum class DensityUnit : uint8_t { none, dotsPerInch, dotsPerCentimetre };

struct ShownDensity {
  double x;
  double y;
  DensityUnit unit;  // none: the two are an aspect ratio
};

// The density a record shows: false (null) where both values are 0 or
// either is not finite; else the two values, in dots per inch for
// resolutionUnit 1, per centimetre for 2, and with no unit otherwise.
bool shownDensityOf(const JpegInfo& info, ShownDensity* density);

// The key of a unit: "dpi", "dpc"; null for none.
const char* densityUnitKey(DensityUnit unit);

struct ShownSides {
  int32_t orientation;  // the Exif orientation, 1-8; 0 where none is known
  int32_t width;        // the sides as the image is shown
  int32_t height;
};

// The orientation and the sides as shown: orientations 5-8 turn the
// image a quarter, so that its sides trade; any other value is no
// orientation and leaves them as stored.
ShownSides shownSidesOf(const JpegInfo& info);

// The compression ratio of a file of `length` bytes, the image's size
// uncompressed over the file's: false (null) where the length is not
// positive (unknown or empty) or the ratio is not finite.
bool compressionRatioOf(const JpegInfo& info, int64_t length, double* ratio);

// The label of a start-of-frame index without the report's leading space
// ("B", "Sh", ... "dLa"); null where processTypeLabel is empty.
const char* processName(int32_t processType);

// ---- Texts in UTF-8 ---------------------------------------------------

// Room for the UTF-8 form of any format name, its terminator included:
// a byte of code page 932 takes at most three bytes in UTF-8.
constexpr size_t formatNameUtf8Capacity =
    3 * (sizeof(JpegInfo::formatName) - 1) + 1;

// Writes the UTF-8 form of a zero-terminated code page 932 text (a format
// name) into `out`, `capacity` bytes of room (at least 1), zero-terminated,
// as writeUtf8OfCodePage932 converts it with the platform's conversion of
// a character, opened for this text where it goes beyond ASCII; returns
// its length.
size_t utf8FromCodePage932(const char* text, char* out, size_t capacity);

#endif  // PIXDIM_JPEG_FACTS_H_
