/*
 * Builds JPEG and TIFF data byte by byte for the tests, including data whose fields contradict
 * each other. The JPEG calls append segments in call order to one string and return the builder,
 * so a chain of calls reads like the file. The TIFF calls collect entries and header overrides,
 * and nothing is laid out until build writes header, directory and data area in one pass. The
 * finished TIFF block can be wrapped in an Exif segment. The readers at the end serve such bytes
 * from memory and can fail at a chosen position.
 */
#include "support/jpeg_builder.h"

#include <cstdio>
#include <cstring>

#include "support/temp_files.h"

// Only the low 16 bits are written, high byte first: 640 becomes 0x02 0x80. be32 relies on this
// when it passes its whole value for the lower half.
std::string be16(uint32_t value) {
  return {static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>(value & 0xFF)};
}

std::string be32(uint32_t value) { return be16(value >> 16) + be16(value); }

JpegBuilder& JpegBuilder::soi() { return raw("\xFF\xD8"); }
JpegBuilder& JpegBuilder::eoi() { return raw("\xFF\xD9"); }

// A literal passed here is converted as a C string and ends at its first zero byte; data with zero
// bytes needs a string built with an explicit length.
JpegBuilder& JpegBuilder::raw(const std::string& bytes) {
  data_ += bytes;
  return *this;
}

// A marker may be preceded by any number of 0xFF fill bytes, which a reader has to skip.
JpegBuilder& JpegBuilder::fill(size_t count) {
  data_.append(count, '\xFF');
  return *this;
}

// The length is written as given and not compared with the payload, so a segment can claim more or
// fewer bytes than it has.
JpegBuilder& JpegBuilder::segmentWithLength(uint8_t marker, uint16_t length,
                                            const std::string& payload) {
  data_ += '\xFF';
  data_ += static_cast<char>(marker);
  data_ += be16(length);
  data_ += payload;
  return *this;
}

// The length field counts itself but not the marker, so a payload of 14 bytes is written as 16.
// Payloads above 65533 bytes do not fit the field and would wrap.
JpegBuilder& JpegBuilder::segment(uint8_t marker, const std::string& payload) {
  return segmentWithLength(marker, static_cast<uint16_t>(payload.size() + 2),
                           payload);
}

JpegBuilder& JpegBuilder::jfif(int major, int minor, int units, int xDensity,
                               int yDensity, const std::string& thumbnail) {
  // The explicit length keeps the zero byte that ends the identifier; without it the string would
  // stop after "JFIF".
  std::string payload("JFIF\0", 5);
  payload += static_cast<char>(major);
  payload += static_cast<char>(minor);
  payload += static_cast<char>(units);
  payload += be16(static_cast<uint32_t>(xDensity));
  payload += be16(static_cast<uint32_t>(yDensity));
  // The thumbnail is taken as RGB, three bytes a pixel, and described as one pixel wide: 30 bytes
  // give 1 x 10. The height is a single byte, so at most 255 pixels can be stated correctly.
  size_t pixels = thumbnail.size() / 3;
  payload += static_cast<char>(pixels ? 1 : 0);
  payload += static_cast<char>(pixels);
  payload += thumbnail;
  return segment(0xE0, payload);
}

JpegBuilder& JpegBuilder::jfxx(int extensionCode, const std::string& data) {
  std::string payload("JFXX\0", 5);
  payload += static_cast<char>(extensionCode);
  payload += data;
  return segment(0xE0, payload);
}

JpegBuilder& JpegBuilder::exif(const std::string& tiff) {
  return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

// n selects the marker from 0xE0 to 0xEF, so it must lie in 0 to 15. The zero byte after the
// identifier separates it from the rest.
JpegBuilder& JpegBuilder::app(int n, const std::string& identifier,
                              const std::string& rest) {
  return segment(static_cast<uint8_t>(0xE0 + n),
                 identifier + std::string(1, '\0') + rest);
}

JpegBuilder& JpegBuilder::dqt() {
  std::string payload(1, '\0');
  // The 64 values run from 1 to 50 and then from 1 to 14, so none is zero, which a quantization
  // table may not contain.
  for (int i = 0; i < 64; ++i) payload += static_cast<char>(1 + i % 50);
  return segment(0xDB, payload);
}

JpegBuilder& JpegBuilder::dht() {
  std::string payload(1, '\0');
  payload += std::string(16, '\0');
  // The 16 counts follow the table's class byte, so this states a single code, of length 1. The
  // one symbol added below must match that count.
  payload[1] = 1;
  payload += '\0';
  return segment(0xC4, payload);
}

JpegBuilder& JpegBuilder::com(const std::string& text) {
  return segment(0xFE, text);
}

// The payload is 6 bytes and 3 for each component, so three components give a length field of 17.
// Component numbers start at 1.
JpegBuilder& JpegBuilder::sof(int n, int precision, int height, int width,
                              int components) {
  std::string payload;
  payload += static_cast<char>(precision);
  payload += be16(static_cast<uint32_t>(height));
  payload += be16(static_cast<uint32_t>(width));
  payload += static_cast<char>(components);
  for (int c = 0; c < components; ++c) {
    payload += static_cast<char>(c + 1);
    payload += '\x11';
    payload += '\0';
  }
  return segment(static_cast<uint8_t>(0xC0 + n), payload);
}

// Two bytes are kept back for the end marker, so a size of 118 padded to 200 gets 80 filler bytes.
// The comparison also keeps the unsigned subtraction from wrapping. The filler is not 0xFF and so
// cannot look like a marker. If there is no room, only the end marker is added and the result may
// exceed length.
JpegBuilder& JpegBuilder::padTo(size_t length) {
  if (length > size() + 2) raw(std::string(length - size() - 2, '\x55'));
  return eoi();
}

JpegBuilder& JpegBuilder::sos() {
  std::string payload;
  payload += '\x01';
  payload += '\x01';
  payload += '\0';
  payload += '\0';
  payload += '\x3F';
  payload += '\0';
  return segment(0xDA, payload);
}

// ---- TIFF -------------------------------------------------------------

TiffBuilder::TiffBuilder(bool littleEndian)
    : little_(littleEndian), mark_(littleEndian ? "II" : "MM") {}

// The value is composed high byte first and turned round for little-endian data, so both orders
// share one conversion.
std::string TiffBuilder::u16(uint32_t value) const {
  std::string big = be16(value);
  return little_ ? std::string{big[1], big[0]} : big;
}

std::string TiffBuilder::u32(uint32_t value) const {
  std::string big = be32(value);
  return little_ ? std::string{big[3], big[2], big[1], big[0]} : big;
}

// valueField is a number, which build writes in the chosen byte order. Values shorter than four
// bytes must first be brought into place, as the short and byte entries do.
TiffBuilder& TiffBuilder::entry(uint16_t tag, uint16_t type, uint32_t count,
                                uint32_t valueField) {
  entries_.push_back({tag, type, count, valueField, ""});
  return *this;
}

namespace {
// The value of a 32-bit field whose bytes, in file order, are `bytes`,
// as the structure's 32-bit reader composes it.
uint32_t fieldOf(const std::string& bytes, bool little) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // The step through unsigned char keeps bytes from 0x80 on from being sign-extended into the
    // higher bits.
    uint32_t byte = static_cast<unsigned char>(bytes[i]);
    value |= little ? byte << (8 * i) : byte << (8 * (3 - i));
  }
  return value;
}
}  // namespace

// A short value stands in the first two bytes of the field in either byte order. The value 2
// therefore becomes the number 2 in little-endian data but 0x00020000 in big-endian data.
TiffBuilder& TiffBuilder::shortEntry(uint16_t tag, uint16_t value,
                                     uint16_t type) {
  return entry(tag, type, 1, fieldOf(u16(value) + std::string(2, '\0'), little_));
}

TiffBuilder& TiffBuilder::byteEntry(uint16_t tag, uint8_t value,
                                    uint16_t type) {
  std::string bytes(4, '\0');
  bytes[0] = static_cast<char>(value);
  return entry(tag, type, 1, fieldOf(bytes, little_));
}

TiffBuilder& TiffBuilder::longEntry(uint16_t tag, uint32_t value,
                                    uint16_t type) {
  return entry(tag, type, 1, value);
}

TiffBuilder& TiffBuilder::floatEntry(uint16_t tag, float value) {
  uint32_t bits;
  memcpy(&bits, &value, 4);
  return entry(tag, 11, 1, bits);
}

TiffBuilder& TiffBuilder::rationalEntry(uint16_t tag, uint32_t numerator,
                                        uint32_t denominator, uint16_t type) {
  entries_.push_back({tag, type, 1, 0, u32(numerator) + u32(denominator)});
  return *this;
}

TiffBuilder& TiffBuilder::doubleEntry(uint16_t tag, double value) {
  uint64_t bits;
  memcpy(&bits, &value, 8);
  // The two 32-bit halves also follow the byte order: the low half comes first in little-endian
  // data, the high half in big-endian data.
  std::string bytes = little_ ? u32(static_cast<uint32_t>(bits)) +
                                    u32(static_cast<uint32_t>(bits >> 32))
                              : u32(static_cast<uint32_t>(bits >> 32)) +
                                    u32(static_cast<uint32_t>(bits));
  entries_.push_back({tag, 12, 1, 0, bytes});
  return *this;
}

// The values go into the data area however few they are. An empty list has no outside bytes, so
// build writes a value field of 0.
TiffBuilder& TiffBuilder::shortsEntry(uint16_t tag,
                                      const std::vector<uint16_t>& values) {
  std::string bytes;
  for (uint16_t value : values) bytes += u16(value);
  entries_.push_back({tag, 3, static_cast<uint32_t>(values.size()), 0, bytes});
  return *this;
}

TiffBuilder& TiffBuilder::outOfLineEntry(uint16_t tag, uint16_t type,
                                         uint32_t count,
                                         const std::string& bytes) {
  entries_.push_back({tag, type, count, 0, bytes});
  return *this;
}

// Changes only the two bytes written at the start; the numbers keep the byte order given to the
// constructor.
TiffBuilder& TiffBuilder::mark(const std::string& twoBytes) {
  mark_ = twoBytes;
  return *this;
}

TiffBuilder& TiffBuilder::magic(uint16_t value) {
  magic_ = value;
  return *this;
}

// Changes only the stated offset. The directory itself is still written at byte 8.
TiffBuilder& TiffBuilder::ifdOffset(uint32_t offset) {
  ifdOffsetSet_ = true;
  ifdOffset_ = offset;
  return *this;
}

// Changes only the stated count; the entries written remain those that were added.
TiffBuilder& TiffBuilder::entryCount(uint16_t count) {
  entryCountSet_ = true;
  entryCount_ = count;
  return *this;
}

std::string TiffBuilder::build() const {
  const uint32_t ifdStart = 8;
  std::string out = mark_ + u16(magic_) + u32(ifdOffsetSet_ ? ifdOffset_ : ifdStart);
  out += u16(entryCountSet_ ? entryCount_
                            : static_cast<uint16_t>(entries_.size()));
  // The data area begins after the 8-byte header, the count, 12 bytes for each real entry and the
  // 4-byte link. With three entries that is 8 + 2 + 36 + 4 = 50, and a second 8-byte value starts
  // at 58.
  uint32_t dataOffset =
      ifdStart + 2 + 12 * static_cast<uint32_t>(entries_.size()) + 4;
  std::string dataArea;
  for (const Entry& e : entries_) {
    out += u16(e.tag) + u16(e.type) + u32(e.count);
    if (e.outOfLine.empty()) {
      out += u32(e.valueField);
    } else {
      out += u32(dataOffset + static_cast<uint32_t>(dataArea.size()));
      dataArea += e.outOfLine;
    }
  }
  out += u32(0);  // no next IFD
  return out + dataArea;
}

std::string exifTiff(uint32_t xNumerator, uint32_t xDenominator,
                     uint32_t yNumerator, uint32_t yDenominator, int unit,
                     bool little) {
  TiffBuilder tiff(little);
  tiff.rationalEntry(282, xNumerator, xDenominator)
      .rationalEntry(283, yNumerator, yDenominator);
  // A negative unit leaves the entry out, which differs from an entry with the value 0. The tags
  // are added in ascending order, as TIFF requires.
  if (unit >= 0) tiff.shortEntry(296, static_cast<uint16_t>(unit));
  return tiff.build();
}

std::string exifTiff(uint32_t resolution, int unit, bool little) {
  return exifTiff(resolution, 1, resolution, 1, unit, little);
}

ReaderOf::ReaderOf(const std::string& content, int64_t failsFrom)
    : bytes(content) {
  // The reader is opened on the member copy, so content may be a temporary that ends with the
  // constructor call.
  openFailingReader(&reader, bytes, failsFrom);
}

// With 10 bytes and failsFrom 4, four bytes can be read before the failure. A negative position,
// or one at or past the end, gives the whole content and no failure.
void openFailingReader(ByteReader* reader, const std::string& bytes,
                       int64_t failsFrom) {
  // The bytes before the failure, and a failure after them.
  bool fails = failsFrom >= 0 && static_cast<uint64_t>(failsFrom) < bytes.size();
  size_t readable = fails ? static_cast<size_t>(failsFrom) : bytes.size();
  openMemoryReader(reader, bytes.data(), readable, fails);
}
