// Builders of JPEG and TIFF byte strings for tests: each segment's length,
// each IFD's offsets and the TIFF data area are computed, never typed.
#ifndef PIXDIM_TESTS_SUPPORT_JPEG_BUILDER_H_
#define PIXDIM_TESTS_SUPPORT_JPEG_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/reader.h"

// A JPEG byte string, built marker by marker.
class JpegBuilder {
 public:
  JpegBuilder& soi();
  JpegBuilder& eoi();
  // Raw bytes, as they are (stray bytes, fill bytes, stuffed zeros).
  JpegBuilder& raw(const std::string& bytes);
  JpegBuilder& fill(size_t count);  // 0xFF bytes
  // A marker segment whose length field counts itself and `payload`.
  JpegBuilder& segment(uint8_t marker, const std::string& payload);
  // A marker segment with a length field given as is.
  JpegBuilder& segmentWithLength(uint8_t marker, uint16_t length,
                                 const std::string& payload);
  // APP0 "JFIF\0": version, units, densities, thumbnail size and pixels.
  JpegBuilder& jfif(int major = 1, int minor = 2, int units = 1,
                    int xDensity = 72, int yDensity = 72,
                    const std::string& thumbnail = "");
  // APP0 "JFXX\0" with an extension code and its data.
  JpegBuilder& jfxx(int extensionCode = 0x10, const std::string& data = "");
  // APP1 "Exif\0\0" followed by a TIFF structure.
  JpegBuilder& exif(const std::string& tiff);
  // APPn (n = 0-15) with a zero-terminated identifier and the rest.
  JpegBuilder& app(int n, const std::string& identifier,
                   const std::string& rest = "");
  JpegBuilder& dqt();
  JpegBuilder& dht();
  JpegBuilder& com(const std::string& text);
  // SOFn (marker 0xC0 + n) with the frame fields and `components`
  // component specifications.
  JpegBuilder& sof(int n, int precision, int height, int width,
                   int components);
  JpegBuilder& sos();
  // Entropy-coded filler (0x55 bytes) and EOI, so that the whole byte
  // string is `length` bytes long (EOI alone when it is that long already).
  JpegBuilder& padTo(size_t length);

  const std::string& bytes() const { return data_; }
  std::string prefix(size_t length) const { return data_.substr(0, length); }
  size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

// A TIFF structure with one IFD0; values that do not fit in an entry go
// into a data area after the IFD, and their offsets are filled in.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool littleEndian = false);

  // An entry with its value field given as the 4 raw field bytes' value
  // (written in the structure's byte order as a 32-bit number).
  TiffBuilder& entry(uint16_t tag, uint16_t type, uint32_t count,
                     uint32_t valueField);
  // An entry whose value field holds a SHORT (left-justified) or a BYTE.
  TiffBuilder& shortEntry(uint16_t tag, uint16_t value, uint16_t type = 3);
  TiffBuilder& byteEntry(uint16_t tag, uint8_t value, uint16_t type = 1);
  TiffBuilder& longEntry(uint16_t tag, uint32_t value, uint16_t type = 4);
  TiffBuilder& floatEntry(uint16_t tag, float value);
  // Values in the data area, the entry holding their offset.
  TiffBuilder& rationalEntry(uint16_t tag, uint32_t numerator,
                             uint32_t denominator, uint16_t type = 5);
  TiffBuilder& doubleEntry(uint16_t tag, double value);
  TiffBuilder& shortsEntry(uint16_t tag, const std::vector<uint16_t>& values);
  // Any values in the data area, as raw bytes, with the count given as is.
  TiffBuilder& outOfLineEntry(uint16_t tag, uint16_t type, uint32_t count,
                              const std::string& bytes);

  // Header overrides, for faults.
  TiffBuilder& mark(const std::string& twoBytes);
  TiffBuilder& magic(uint16_t value);
  TiffBuilder& ifdOffset(uint32_t offset);       // absolute, as written
  TiffBuilder& entryCount(uint16_t count);       // as written

  std::string build() const;

  // The structure's byte order, for tests that write values themselves.
  std::string u16(uint32_t value) const;
  std::string u32(uint32_t value) const;

 private:
  struct Entry {
    uint16_t tag, type;
    uint32_t count;
    uint32_t valueField;
    std::string outOfLine;  // data-area bytes, offset filled in at build
  };
  bool little_;
  std::string mark_;
  uint16_t magic_ = 42;
  bool ifdOffsetSet_ = false;
  uint32_t ifdOffset_ = 8;
  bool entryCountSet_ = false;
  uint16_t entryCount_ = 0;
  std::vector<Entry> entries_;
};

// A TIFF structure with XResolution and YResolution (RATIONALs) and, unless
// `unit` is negative, ResolutionUnit; the second form has the density
// n/1 on both axes.
std::string exifTiff(uint32_t xNumerator, uint32_t xDenominator,
                     uint32_t yNumerator, uint32_t yDenominator, int unit,
                     bool little = false);
std::string exifTiff(uint32_t resolution, int unit, bool little = false);

// Opens `reader` over `bytes`, which must outlive it, as a disk that
// fails from `failsFrom` on: every read of a byte at or beyond that offset
// fails.  A negative failsFrom, or one beyond the bytes, fails nothing.
void openFailingReader(ByteReader* reader, const std::string& bytes,
                       int64_t failsFrom);

// A reader at offset 0 over its own copy of `bytes`: the program's own
// reader, over memory, failing from failsFrom on as openFailingReader's.
// It converts to the ByteReader* that the functions under test take.
struct ReaderOf {
  explicit ReaderOf(const std::string& content, int64_t failsFrom = -1);
  ReaderOf(const ReaderOf&) = delete;
  ReaderOf& operator=(const ReaderOf&) = delete;
  operator ByteReader*() { return &reader; }

  std::string bytes;
  ByteReader reader;
};

// Big-endian helpers for payloads.
std::string be16(uint32_t value);
std::string be32(uint32_t value);

#endif  // PIXDIM_TESTS_SUPPORT_JPEG_BUILDER_H_
