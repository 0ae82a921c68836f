// The TIFF reader of Exif segments: byte orders, value types, the tags of
// IFD0 and structures that lie about their sizes and offsets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "support/jpeg_builder.h"

namespace {

// A sentinel with two uses: a start value check fails if the reader skipped its write, and
// comparing a field with the sentinel itself proves that the reader left it alone, as for
// littleEndian after a refused byte order mark.
constexpr int32_t kUntouched = 12345;
constexpr double kUntouchedReal = 999.5;

// Every output of the reader, each filled with a value the reader never
// writes as a start value, so that a missing write shows.
struct AllOutputs {
  int32_t imageWidth = kUntouched, imageLength = kUntouched;
  int32_t bitsTotal = kUntouched, colorCount = kUntouched;
  int32_t photometric = kUntouched, compression = kUntouched;
  int32_t stripOffsets = kUntouched, colorMap = kUntouched;
  int32_t orientation = kUntouched;
  int32_t littleEndian = kUntouched;
  double xResolution = kUntouchedReal, yResolution = kUntouchedReal;
  int32_t resolutionUnit = kUntouched;

  // The returned structure holds pointers into this object, so the object has to outlive the read
  // and stay where it is. A new output needs a member above and a line here; without the line the
  // reader has nowhere to deliver it and the sentinel stays.
  TiffInfo wanted() {
    TiffInfo info;
    info.imageWidth = &imageWidth;
    info.imageLength = &imageLength;
    info.bitsTotal = &bitsTotal;
    info.colorCount = &colorCount;
    info.photometric = &photometric;
    info.compression = &compression;
    info.stripOffsets = &stripOffsets;
    info.colorMap = &colorMap;
    info.orientation = &orientation;
    info.littleEndian = &littleEndian;
    info.xResolution = &xResolution;
    info.yResolution = &yResolution;
    info.resolutionUnit = &resolutionUnit;
    return info;
  }

  // colorCount and littleEndian are left out because their values depend on how far the reader
  // got. colorCount is 0 after a refused header but 1 once IFD0 was tried without finding any
  // bits, and littleEndian is untouched when no mark was recognised. Callers check those two
  // themselves where they matter.
  void expectStartValues() const {
    EXPECT_EQ(imageWidth, 0);
    EXPECT_EQ(imageLength, 0);
    EXPECT_EQ(bitsTotal, 0);
    EXPECT_EQ(photometric, -1);
    EXPECT_EQ(compression, 0);
    EXPECT_EQ(stripOffsets, 0);
    EXPECT_EQ(colorMap, 0);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(xResolution, 0.0);
    EXPECT_EQ(yResolution, 0.0);
    EXPECT_EQ(resolutionUnit, 0);
  }
};

// Reads `bytes` from offset `start` of a stream (the base of the TIFF
// structure) into `outputs`.
ScanStatus readTiff(const std::string& bytes, AllOutputs* outputs,
                    long start = 0) {
  ReaderOf stream(bytes);
  // The reader gets no base argument: it takes the stream position at the call as offset 0 of the
  // structure, so this seek has to come before it.
  seekReaderTo(stream, start);
  ScanStatus status = readExifResolution(stream, outputs->wanted());
  return status;
}

const bool kByteOrders[] = {false, true};

const char* orderName(bool little) { return little ? "II" : "MM"; }

// The value field of an entry whose 4 field bytes, in file order, hold the
// 16-bit values `first` and `second`, as the structure's 32-bit reader
// composes it.
uint32_t packedShorts(bool little, uint16_t first, uint16_t second) {
  // Both forms put `first` into the first two bytes of the file. For 8 and 4 the little-endian
  // value is 0x00040008, stored as 08 00 04 00, and the big-endian one is 0x00080004, stored as 00
  // 08 00 04. The casts come before the shifts because a uint16_t is promoted to int, where 0xFFFF
  // << 16 would not fit.
  return little ? static_cast<uint32_t>(second) << 16 | first
                : static_cast<uint32_t>(first) << 16 | second;
}

// ---- Byte order and header ----------------------------------------------

TEST(ExifHeader, BothByteOrdersReadTheResolution) {
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    // Throughout these tests, tag 282 feeds xResolution, 283 feeds yResolution and 296 feeds
    // resolutionUnit.
    std::string tiff = TiffBuilder(little)
                           .rationalEntry(282, 72, 1)
                           .rationalEntry(283, 72, 1)
                           .shortEntry(296, 2)
                           .build();
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff, &out), success);
    EXPECT_EQ(out.xResolution, 72.0);
    EXPECT_EQ(out.yResolution, 72.0);
    EXPECT_EQ(out.resolutionUnit, 2);
    EXPECT_EQ(out.littleEndian, little ? 1 : 0);
  }
}

TEST(ExifHeader, SecondFieldOtherThan42IsReadAllTheSame) {
  std::string tiff =
      TiffBuilder(true).magic(43).rationalEntry(282, 300, 1).build();
  AllOutputs out;
  EXPECT_EQ(readTiff(tiff, &out), success);
  EXPECT_EQ(out.xResolution, 300.0);
}

TEST(ExifHeader, BadOrMissingStartGivesItsStatusAndStartValues) {
  // The last two cases fix the border between the two statuses: a single byte is already a foreign
  // file, while no byte at all is an empty one. The "ii" case shows that the mark is compared with
  // regard to case.
  struct Case {
    const char* name;
    std::string bytes;
    ScanStatus status;
  } cases[] = {
      {"mark IM", TiffBuilder(true).mark("IM").rationalEntry(282, 72, 1).build(),
       foreignFile},
      {"mark ii", TiffBuilder(true).mark("ii").build(), foreignFile},
      {"one byte of mark", "I", foreignFile},
      {"nothing at the base", "", emptyFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AllOutputs out;
    EXPECT_EQ(readTiff(c.bytes, &out), c.status);
    out.expectStartValues();
    EXPECT_EQ(out.littleEndian, kUntouched);
    // This is 0 and not the 1 that a bit total of 0 gives elsewhere, since the reader stopped
    // before it came to derive a colour count.
    EXPECT_EQ(out.colorCount, 0);
  }
}

TEST(ExifHeader, MissingOrSpentStreamGivesReadFailure) {
  AllOutputs out;
  EXPECT_EQ(readExifResolution(nullptr, out.wanted()), readFailure);
  out.expectStartValues();

  ReaderOf stream("MM");
  // Reading on until endOfInput is returned makes the stream one that has already met its end.
  // That is a different state from a fresh stream without bytes, which gives emptyFile.
  while (readerByte(stream) != endOfInput) {
  }
  AllOutputs spent;
  EXPECT_EQ(readExifResolution(stream, spent.wanted()), readFailure);
  spent.expectStartValues();
}

TEST(ExifHeader, OffsetsCountFromTheStreamPositionAtTheCall) {
  std::string prefix = "0123456789";
  // The entry's value is a RATIONAL held outside the entry, so the base of 10 has to be added
  // twice: to reach IFD0 and again to reach 150 / 2 = 75.
  std::string tiff = TiffBuilder(false).rationalEntry(282, 150, 2).build();
  AllOutputs out;
  EXPECT_EQ(readTiff(prefix + tiff, &out, static_cast<long>(prefix.size())),
            success);
  EXPECT_EQ(out.xResolution, 75.0);
}

// ---- Value types of a real reading ----------------------------------------

TEST(ExifRealReading, EveryTypeOfXResolution) {
  // Signs are dropped for the plain integer types but kept for SRATIONAL: 0xFFFFFFFF as SLONG
  // gives 4294967295, while 0xFFFFFFFF over 2 as SRATIONAL gives -0.5. A RATIONAL with a count
  // other than 1 is not followed to its offset; its value field is taken as the number, here 1234.
  // ASCII and unknown types give 0.
  struct Case {
    const char* name;
    void (*add)(TiffBuilder&);
    // The expected values are all exact in binary, which is why plain equality is enough for the
    // comparison.
    double expected;
  } cases[] = {
      {"SHORT", [](TiffBuilder& t) { t.shortEntry(282, 300); }, 300.0},
      {"SSHORT, not sign-extended",
       [](TiffBuilder& t) { t.shortEntry(282, 0xFFFF, 8); }, 65535.0},
      {"BYTE", [](TiffBuilder& t) { t.byteEntry(282, 200); }, 200.0},
      {"SBYTE, not sign-extended",
       [](TiffBuilder& t) { t.byteEntry(282, 0xFF, 6); }, 255.0},
      {"UNDEFINED", [](TiffBuilder& t) { t.byteEntry(282, 7, 7); }, 7.0},
      {"LONG", [](TiffBuilder& t) { t.longEntry(282, 300); }, 300.0},
      {"SLONG, not sign-extended",
       [](TiffBuilder& t) { t.longEntry(282, 0xFFFFFFFF, 9); }, 4294967295.0},
      {"FLOAT in the entry", [](TiffBuilder& t) { t.floatEntry(282, 96.0f); },
       96.0},
      {"DOUBLE elsewhere", [](TiffBuilder& t) { t.doubleEntry(282, 150.0); },
       150.0},
      {"RATIONAL", [](TiffBuilder& t) { t.rationalEntry(282, 600, 2); }, 300.0},
      {"SRATIONAL -1/2",
       [](TiffBuilder& t) { t.rationalEntry(282, 0xFFFFFFFF, 2, 10); }, -0.5},
      {"SRATIONAL 1/-4",
       [](TiffBuilder& t) { t.rationalEntry(282, 1, 0xFFFFFFFC, 10); }, -0.25},
      {"SRATIONAL at the bottom of int32",
       [](TiffBuilder& t) { t.rationalEntry(282, 0x80000000, 1, 10); },
       -2147483648.0},
      {"RATIONAL count 2: the value field as a number",
       [](TiffBuilder& t) { t.entry(282, 5, 2, 1234); }, 1234.0},
      {"SHORT count 0: the value field as a number",
       [](TiffBuilder& t) { t.entry(282, 3, 0, 77); }, 77.0},
      {"ASCII", [](TiffBuilder& t) { t.entry(282, 2, 1, 0x41000000); }, 0.0},
      {"type 13", [](TiffBuilder& t) { t.entry(282, 13, 1, 8); }, 0.0},
      {"type 0", [](TiffBuilder& t) { t.entry(282, 0, 1, 8); }, 0.0},
  };
  for (bool little : kByteOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(orderName(little)) + " " + c.name);
      TiffBuilder tiff(little);
      // The entry under test has to be added before the SHORT for tag 283, or that one could not
      // show where the reading of the first left the stream.
      c.add(tiff);
      // The entry after it shows that the reading consumed exactly its 10
      // bytes and came back from any value held elsewhere.
      tiff.shortEntry(283, 77);
      AllOutputs out;
      EXPECT_EQ(readTiff(tiff.build(), &out), success);
      EXPECT_EQ(out.xResolution, c.expected);
      EXPECT_EQ(out.yResolution, 77.0);
    }
  }
}

TEST(ExifRegression, ZeroDenominatorGivesNoDensity) {
  // A plain division would give infinity for 300 / 0 and minus infinity for the signed -1 / 0.
  // Both have to come out as 0, the same value as for a missing tag, and the entry for the unit
  // must still be read afterwards.
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    std::string tiff = TiffBuilder(little)
                           .rationalEntry(282, 300, 0)
                           .rationalEntry(283, 0xFFFFFFFF, 0, 10)
                           .shortEntry(296, 2)
                           .build();
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff, &out), success);
    EXPECT_EQ(out.xResolution, 0.0);
    EXPECT_EQ(out.yResolution, 0.0);
    EXPECT_FALSE(std::isnan(out.xResolution) || std::isinf(out.xResolution));
    EXPECT_EQ(out.resolutionUnit, 2);
  }
}

TEST(ExifRegression, NonFiniteFloatOrDoubleGivesNoDensity) {
  const float infinity = HUGE_VALF;
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    // The two values take different paths: the float lies in the entry itself, the double is
    // fetched from its offset. The check for finite numbers therefore has to cover both.
    std::string tiff = TiffBuilder(little)
                           .floatEntry(282, infinity)
                           .doubleEntry(283, std::nan(""))
                           .build();
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff, &out), success);
    EXPECT_EQ(out.xResolution, 0.0);
    EXPECT_EQ(out.yResolution, 0.0);
  }
}

TEST(ExifRealReading, ReadTiffRealLeavesTheStreamAfterTheEntry) {
  // A RATIONAL entry (after its tag) and its values 10 bytes later.
  std::string bytes = be16(5) + be32(1) + be32(10) + be32(9) + be32(3);
  // The cursor stands behind the tag, so the rest of the entry is 2 bytes of type, 4 of count and
  // 4 of offset, 10 in all. The offset 10 leads to 9 and 3, which give 3.0.
  ReaderOf stream(bytes);
  TiffCursor cursor = {stream, 0, false};
  EXPECT_EQ(readTiffReal(&cursor), 3.0);
  // Fetching the two values moves the stream to 18; the reader has to go back to 10, where the
  // next entry of an IFD would start.
  EXPECT_EQ(readerTell(stream), 10);
}

// ---- Tags of IFD0 ---------------------------------------------------------

TEST(ExifTags, IntegerTagsByTheirReading) {
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    // SHORT and LONG are mixed because the reader goes by the type in the entry and not by the
    // tag. The four different bytes of 0x12345678 would show any swap. The 768 values of tag 320
    // do not fit the entry, and the integer reading delivers their offset without following it.
    std::string tiff = TiffBuilder(little)
                           .shortEntry(256, 640)
                           .longEntry(257, 480)
                           .shortEntry(262, 2)
                           .longEntry(273, 0x12345678)
                           .entry(320, 3, 768, 0x1000)  // offset as it stands
                           .shortEntry(296, 3)
                           .build();
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff, &out), success);
    EXPECT_EQ(out.imageWidth, 640);
    EXPECT_EQ(out.imageLength, 480);
    EXPECT_EQ(out.photometric, 2);
    EXPECT_EQ(out.stripOffsets, 0x12345678);
    EXPECT_EQ(out.colorMap, 0x1000);
    EXPECT_EQ(out.resolutionUnit, 3);
  }
}

// Orientation 1-8 from either byte order, as a SHORT in the entry (the
// form Exif gives it) or any integer type; every other value is none.
TEST(ExifTags, OrientationOneToEightElseNone) {
  // The last case guards against narrowing before the range check: the low byte of 0x80000006 is
  // 6, a valid orientation, yet the whole value is out of range and has to give 0.
  struct Case {
    uint16_t type;
    uint32_t value;
    int32_t expected;
  } cases[] = {{3, 1, 1}, {3, 6, 6}, {3, 8, 8}, {3, 0, 0},      {3, 9, 0},
               {3, 0xFFFF, 0}, {4, 5, 5},  {1, 3, 3}, {4, 0x80000006u, 0}};
  for (bool little : kByteOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(orderName(little)) + " type " +
                   std::to_string(c.type) + " value " + std::to_string(c.value));
      TiffBuilder tiff(little);
      // The type picks the builder call that writes a field of that width. The casts lose nothing,
      // as the values listed for types 3 and 1 fit 16 and 8 bits.
      if (c.type == 3)
        tiff.shortEntry(274, static_cast<uint16_t>(c.value));
      else if (c.type == 1)
        tiff.byteEntry(274, static_cast<uint8_t>(c.value));
      else
        tiff.longEntry(274, c.value);
      tiff.rationalEntry(282, 72, 1);
      AllOutputs out;
      EXPECT_EQ(readTiff(tiff.build(), &out), success);
      EXPECT_EQ(out.orientation, c.expected);
      EXPECT_EQ(out.xResolution, 72.0);  // the walk stays on its entries
    }
  }
  // Without the tag the result is 0 as well, so a caller cannot tell a missing orientation from an
  // invalid one.
  AllOutputs none;
  EXPECT_EQ(readTiff(TiffBuilder(true).rationalEntry(282, 72, 1).build(), &none),
            success);
  EXPECT_EQ(none.orientation, 0);
}

TEST(ExifTags, CompressionOneReadsAsZero) {
  // In TIFF the value 1 stands for uncompressed data. The reader maps it to 0, which is also the
  // start value, so "no compression" and "no tag" look alike to the caller; other values pass
  // through unchanged.
  struct Case {
    uint16_t value;
    int32_t expected;
  } cases[] = {{1, 0}, {6, 6}, {7, 7}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AllOutputs out;
    EXPECT_EQ(readTiff(TiffBuilder(false).shortEntry(259, c.value).build(), &out),
              success);
    EXPECT_EQ(out.compression, c.expected);
  }
}

TEST(ExifTags, MissingTagsKeepTheirStartValues) {
  AllOutputs out;
  EXPECT_EQ(readTiff(TiffBuilder(true).rationalEntry(282, 72, 1).build(), &out),
            success);
  EXPECT_EQ(out.photometric, -1);
  EXPECT_EQ(out.resolutionUnit, 0);
  EXPECT_EQ(out.yResolution, 0.0);
  EXPECT_EQ(out.bitsTotal, 0);
  // The count is two to the power of the bit total, and a total of 0 gives 1 << 0 = 1.
  EXPECT_EQ(out.colorCount, 1);
}

TEST(ExifTags, LaterOfTwoEqualTagsWins) {
  AllOutputs out;
  // An entry simply overwrites what an earlier one with the same tag stored, so 72 is replaced by
  // 96.
  std::string tiff = TiffBuilder(false)
                         .rationalEntry(282, 72, 1)
                         .rationalEntry(282, 96, 1)
                         .build();
  EXPECT_EQ(readTiff(tiff, &out), success);
  EXPECT_EQ(out.xResolution, 96.0);
}

TEST(ExifTags, OnlyWantedFieldsAreWritten) {
  double xResolution = kUntouchedReal;
  int32_t colorCount = kUntouched;
  // Just two fields are set. The entry for tag 296 has no destination and has to be passed over,
  // while the one for tag 258 must still be evaluated, because colorCount depends on it: 1 << 8 =
  // 256.
  TiffInfo wanted;
  wanted.xResolution = &xResolution;
  wanted.colorCount = &colorCount;
  ReaderOf stream(TiffBuilder(false)
                              .shortEntry(258, 8)
                              .rationalEntry(282, 300, 1)
                              .shortEntry(296, 2)
                              .build());
  EXPECT_EQ(readExifResolution(stream, wanted), success);
  EXPECT_EQ(xResolution, 300.0);
  EXPECT_EQ(colorCount, 256);  // from the total, though it is not wanted
}

TEST(ExifTags, ReadTiffIntegerDeliversTheCount) {
  // SHORT, count 1, value 0x0102 and a second SHORT that is passed over.
  ReaderOf stream(std::string("\x03\x00\x01\x00\x00\x00\x02\x01\xFF\xFF", 10));
  uint32_t count = 0;
  TiffCursor cursor = {stream, 0, true};
  EXPECT_EQ(readTiffInteger(&cursor, &count), 0x0102);
  EXPECT_EQ(count, 1u);
  // All 10 bytes are consumed, the unused half of the value field included; stopping at 8 would
  // shift every later entry of an IFD by two bytes.
  EXPECT_EQ(readerTell(stream), 10);
}

// ---- BitsPerSample and the colour count -----------------------------------

TEST(ExifBitsPerSample, TotalAndColorCount) {
  // The colour count is 1 << total for totals from 0 to 23, such as 65536 for 4 * 4 = 16 bits, and
  // 0 from 24 on. A LONG of all ones becomes a total of -1 and gives 1. With a count of 0 the 8 in
  // the value field is ignored and the total stays 0.
  struct Case {
    const char* name;
    void (*add)(TiffBuilder&);
    int32_t bitsTotal;
    int32_t colorCount;
  } cases[] = {
      {"missing", [](TiffBuilder&) {}, 0, 1},
      {"count 1, 8", [](TiffBuilder& t) { t.shortEntry(258, 8); }, 8, 256},
      {"count 1, 1", [](TiffBuilder& t) { t.shortEntry(258, 1); }, 1, 2},
      {"count 1, 23", [](TiffBuilder& t) { t.shortEntry(258, 23); }, 23,
       1 << 23},
      {"count 1, 24", [](TiffBuilder& t) { t.shortEntry(258, 24); }, 24, 0},
      {"count 1, LONG all ones",
       [](TiffBuilder& t) { t.longEntry(258, 0xFFFFFFFF); }, -1, 1},
      {"count 3 elsewhere", [](TiffBuilder& t) { t.shortsEntry(258, {8, 8, 8}); },
       24, 0},
      {"count 4 elsewhere",
       [](TiffBuilder& t) { t.shortsEntry(258, {4, 4, 4, 4}); }, 16, 65536},
      {"count 0", [](TiffBuilder& t) { t.entry(258, 3, 0, 8); }, 0, 1},
  };
  for (bool little : kByteOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(orderName(little)) + " " + c.name);
      TiffBuilder tiff(little);
      c.add(tiff);
      tiff.shortEntry(283, 77);  // alignment after the entry
      AllOutputs out;
      EXPECT_EQ(readTiff(tiff.build(), &out), success);
      EXPECT_EQ(out.bitsTotal, c.bitsTotal);
      EXPECT_EQ(out.colorCount, c.colorCount);
      EXPECT_EQ(out.yResolution, 77.0);
    }
  }
}

TEST(ExifBitsPerSample, CountTwoAddsTheValuesInTheField) {
  // Each value whole: one beyond a byte adds all its bits.
  struct Case {
    // Taking one byte per value would make 1 out of 0x0100 + 1 instead of 257, whichever byte it
    // took. The last case adds up to 131070, more than 16 bits can hold.
    uint16_t first, second;
    int32_t bitsTotal, colorCount;
  } cases[] = {{8, 4, 12, 4096}, {4, 8, 12, 4096}, {0x0100, 1, 257, 0},
               {1, 0x0100, 257, 0}, {0xFFFF, 0xFFFF, 0x1FFFE, 0}};
  for (bool little : kByteOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(orderName(little)) + " " +
                   std::to_string(c.first) + "+" + std::to_string(c.second));
      AllOutputs out;
      // Two SHORTs fill the 4 bytes of the value field exactly, so they are stored in the entry
      // and nothing is held elsewhere.
      std::string tiff = TiffBuilder(little)
                             .entry(258, 3, 2, packedShorts(little, c.first, c.second))
                             .build();
      EXPECT_EQ(readTiff(tiff, &out), success);
      EXPECT_EQ(out.bitsTotal, c.bitsTotal);
      EXPECT_EQ(out.colorCount, c.colorCount);
    }
  }
}

TEST(ExifRegression, BitsPerSampleCountOfAllOnesEndsAtTheStreamEnd) {
  // Three values lie at the offset, then the stream ends.
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    TiffBuilder tiff(little);
    // The count promises over four thousand million values but 6 bytes exist. The missing ones
    // must not be added as 0xFFFF, which would push the total far beyond 24.
    tiff.outOfLineEntry(258, 3, 0xFFFFFFFF, tiff.u16(8) + tiff.u16(8) + tiff.u16(8))
        .shortEntry(283, 77);
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff.build(), &out), success);
    EXPECT_EQ(out.bitsTotal, 24);
    // Here the end of the stream was met while fetching values, not while reading the IFD. The
    // reader has to return to the IFD and go on, unlike a walk whose own entries run into the end.
    EXPECT_EQ(out.yResolution, 77.0);
  }
}

TEST(ExifRegression, BitsPerSampleTotalSaturatesAtInt32Max) {
  // 40000 values of 65535 add up to more than INT32_MAX.
  TiffBuilder tiff(false);
  std::string values;
  // The sum would be 2621400000. The limit of 2147483647 is passed with value 32769, so 40000
  // values go well beyond it; a total wrapped to a negative number would also turn the colour
  // count into 1 instead of 0.
  for (int k = 0; k < 40000; ++k) values += tiff.u16(0xFFFF);
  tiff.outOfLineEntry(258, 3, 0xFFFFFFFF, values);
  AllOutputs out;
  EXPECT_EQ(readTiff(tiff.build(), &out), success);
  EXPECT_EQ(out.bitsTotal, INT32_MAX);
  EXPECT_EQ(out.colorCount, 0);
}

TEST(ExifBitsPerSample, ValuesPastTheEndEndTheSum) {
  AllOutputs out;
  std::string tiff =
      TiffBuilder(false).entry(258, 3, 3, 0xFFFFFF00).shortEntry(283, 5).build();
  EXPECT_EQ(readTiff(tiff, &out), success);
  // Values that cannot be read add nothing to the sum, whereas a RATIONAL at an unreachable offset
  // is computed from bytes with all bits set.
  EXPECT_EQ(out.bitsTotal, 0);
  EXPECT_EQ(out.colorCount, 1);
  EXPECT_EQ(out.yResolution, 5.0);
}

// ---- IFDs that lie --------------------------------------------------------

TEST(ExifIfd, EmptyOrUnreachableIfd0GivesStartValues) {
  // Where an offset is wrong, the builder still writes a valid entry of 72 behind the header.
  // Start values in the result therefore prove that the reader followed the offset and did not
  // fall back to the usual place.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no entries", TiffBuilder(false).build()},
      {"offset past the end",
       TiffBuilder(true).ifdOffset(4000).rationalEntry(282, 72, 1).build()},
      {"offset near 2^32",
       TiffBuilder(false).ifdOffset(0xFFFFFFF8).rationalEntry(282, 72, 1).build()},
      {"offset 2^32 - 1",
       TiffBuilder(true).ifdOffset(0xFFFFFFFF).rationalEntry(282, 72, 1).build()},
      // The offset's missing bytes read as 0xFF, and the seek there succeeds.
      {"header cut in the IFD0 offset", std::string("MM\0*\0", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AllOutputs out;
    EXPECT_EQ(readTiff(c.bytes, &out), success);
    out.expectStartValues();
    // The header was accepted in these cases, so the colour count is derived from the total of 0
    // and is 1, not the 0 of a refused header.
    EXPECT_EQ(out.colorCount, 1);
  }
}

TEST(ExifIfd, ValuesNearTwoToThe32ReadAsAllBitsSet) {
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    std::string tiff = TiffBuilder(little)
                           .entry(282, 5, 1, 0xFFFFFFFF)   // RATIONAL far away
                           .entry(283, 12, 1, 0xFFFFFFF0)  // DOUBLE far away
                           .shortEntry(296, 2)
                           .build();
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff, &out), success);
    EXPECT_EQ(out.xResolution, 1.0);  // 0xFFFFFFFF / 0xFFFFFFFF
    EXPECT_EQ(out.yResolution, 0.0);  // all bits set: not a number
    // Reading this entry correctly shows that the stream came back to the IFD after both far
    // seeks.
    EXPECT_EQ(out.resolutionUnit, 2);
  }
}

TEST(ExifIfd, EntryCountLargerThanTheIfdStillReturns) {
  // 600 entries would take 7200 bytes while the stream holds a single one. The false count is no
  // error: the status stays success and the real entry counts.
  std::string tiff =
      TiffBuilder(false).entryCount(600).shortEntry(282, 300).build();
  AllOutputs out;
  EXPECT_EQ(readTiff(tiff, &out), success);
  EXPECT_EQ(out.xResolution, 300.0);
}

TEST(ExifRegression, EntryCountPastTheEndStopsWithTheValuesReadBeforeIt) {
  // The walk stops once a read has met the end.  The entries before the end
  // still count, and so does the last one, whose offset is cut by the end:
  // its missing bytes read as 0xFF and the values there as all bits set.
  for (bool little : kByteOrders) {
    SCOPED_TRACE(orderName(little));
    std::string tiff = TiffBuilder(little)
                           .entryCount(65535)
                           .shortEntry(282, 300)
                           .entry(283, 5, 1, 0x00000100)
                           .build();
    // The parts are the header, the entry count, the first entry, then tag, type and count of the
    // second and half its offset. The offset reads as 0x0000FFFF in big-endian order and
    // 0xFFFF0100 in little-endian order, both past the end, so the values there have all bits set.
    size_t cut = 8 + 2 + 12 + 8 + 2;  // two bytes into the second offset
    AllOutputs out;
    EXPECT_EQ(readTiff(tiff.substr(0, cut), &out), success);
    EXPECT_EQ(out.xResolution, 300.0);
    EXPECT_EQ(out.yResolution, 1.0);  // 0xFFFFFFFF / 0xFFFFFFFF
    EXPECT_EQ(out.resolutionUnit, 0);
    EXPECT_EQ(out.colorCount, 1);
  }
}

TEST(ExifRegression, AReadErrorInsideTheIfdStopsTheWalkAsTheEndDoes) {
  // A failing disk once made the walk try every one of 65535 entries.
  std::string tiff = TiffBuilder(false)
                         .entryCount(65535)
                         .shortEntry(282, 300)
                         .shortEntry(283, 200)
                         .build();
  // That is byte 26: tag and type of the second entry can still be read, its count cannot.
  size_t failsFrom = 8 + 2 + 12 + 4;  // inside the second entry
  // The second argument is the position from which reads fail, although the bytes behind it exist.
  ReaderOf reader(tiff, static_cast<int64_t>(failsFrom));
  AllOutputs out, cut;
  EXPECT_EQ(readExifResolution(reader, out.wanted()), success);
  // The same bytes, merely cut off at the same position, serve as the reference: an error and an
  // end have to lead to the same outputs.
  EXPECT_EQ(readTiff(tiff.substr(0, failsFrom), &cut), success);
  EXPECT_EQ(out.xResolution, 300.0);
  EXPECT_EQ(out.yResolution, cut.yResolution);  // the count read as all ones
  // The status is success despite the error, so a caller who needs to know about it has to ask the
  // reader. The position below shows that nothing moved the stream once the walk had stopped.
  EXPECT_TRUE(readerInError(reader));
  EXPECT_EQ(readerTell(reader), static_cast<int64_t>(failsFrom));
}

TEST(ExifRead, AFailingFirstReadIsAReadFailureNotAnEmptyBlock) {
  AllOutputs out;
  // Reading fails from position 0 on, so the contents do not matter. The first read delivers no
  // byte here nor in the empty stream below, and the two are told apart by the reader's error
  // state.
  ReaderOf failing("MM\x00\x2A", 0);
  EXPECT_EQ(readExifResolution(failing, out.wanted()), readFailure);
  ReaderOf empty("");
  EXPECT_EQ(readExifResolution(empty, out.wanted()), emptyFile);
}

TEST(ExifRegression, OffsetsAreAddedToTheBaseIn64Bits) {
  // An IFD lies before the base, at stream offset 0.  The header's IFD0
  // offset added to the base reaches 2^32, past the end; a sum kept in 32
  // bits would wrap to 0 and read the IFD there.
  std::string strayIfd = TiffBuilder(false).shortEntry(282, 300).build().substr(8);
  uint32_t base = static_cast<uint32_t>(strayIfd.size());
  // The unsigned subtraction gives 2^32 - base, which is well defined and adds up with the base to
  // exactly 2^32.
  std::string header = TiffBuilder(false).ifdOffset(0u - base).build().substr(0, 8);
  AllOutputs out;
  EXPECT_EQ(readTiff(strayIfd + header, &out, static_cast<long>(base)), success);
  EXPECT_EQ(out.xResolution, 0.0);

  // The same for a value held elsewhere.
  std::string values = be32(600) + be32(1);
  // The base is 8 here, so the entry's offset is 0xFFFFFFF8. A 32-bit sum would wrap to 0 and find
  // 600 / 1 = 600.
  uint32_t valuesBase = static_cast<uint32_t>(values.size());
  std::string tiff =
      TiffBuilder(false).entry(282, 5, 1, 0u - valuesBase).shortEntry(283, 9).build();
  AllOutputs far;
  EXPECT_EQ(readTiff(values + tiff, &far, static_cast<long>(valuesBase)), success);
  EXPECT_EQ(far.xResolution, 1.0);  // all bits set, not 600 / 1
  EXPECT_EQ(far.yResolution, 9.0);
}

// ---- The byte-order readers -----------------------------------------------

TEST(ExifReaders, ComposeTheirBytes) {
  std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    const char* name;
    uint32_t (*read)(ByteReader*);
    uint32_t expected;
  } cases[] = {
      {"readUint16LE", readUint16LE, 0x0201},
      {"readUint16BE", readUint16BE, 0x0102},
      {"readUint32LE", readUint32LE, 0x04030201},
      {"readUint32BE", readUint32BE, 0x01020304},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case lets every reader start at the first byte. ReaderOf converts to
    // the ByteReader pointer that the function takes.
    ReaderOf stream(bytes);
    EXPECT_EQ(c.read(stream), c.expected);
  }
}

TEST(ExifReaders, DoublesTakeTheirHalvesInOrder) {
  double value = 150.25;
  uint64_t bits;
  // Copying the bytes gives the bit pattern without reading a double through an integer pointer.
  // The shifts below then work on the number, so the big-endian string is the same on hosts of
  // either byte order.
  memcpy(&bits, &value, 8);
  std::string big = be32(static_cast<uint32_t>(bits >> 32)) +
                    be32(static_cast<uint32_t>(bits));
  // Reversing all 8 bytes swaps the halves as well as the bytes within them, which is exactly the
  // little-endian form.
  std::string little(big.rbegin(), big.rend());
  ReaderOf stream(big + little);
  EXPECT_EQ(readDoubleBE(stream), 150.25);
  // This reads on from byte 8, so it also checks that the reader before it took exactly 8 bytes.
  EXPECT_EQ(readDoubleLE(stream), 150.25);
}

TEST(ExifReaders, BytesPastTheEndHaveAllBitsSet) {
  ReaderOf stream("\x01");
  // The byte that exists is kept as the lowest one and the three missing ones read as 0xFF.
  EXPECT_EQ(readUint32LE(stream), 0xFFFFFF01u);
  EXPECT_EQ(readUint32BE(stream), 0xFFFFFFFFu);
  EXPECT_EQ(readUint16LE(stream), 0xFFFFu);

  // Here the byte that exists is lost: the result is 0xFFFF and not 0x01FF.
  ReaderOf partial("\x01");
  EXPECT_EQ(readUint16BE(partial), 0xFFFFu);  // any missing byte gives 0xFFFF
}

}  // namespace
