// The JPEG header scanner: the start of a file, the marker walk, the frame
// header, the application segments, the status messages, and the facts of
// the real files of the corpus.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"

namespace {

// Each call reads its bytes through a new reader, so no position carries over from one inspection
// to the next.
ScanStatus inspect(const std::string& bytes, JpegInfo* info,
                   bool wantFormat = true) {
  ReaderOf stream(bytes);
  ScanStatus status = inspectJpeg(stream, info, wantFormat);
  return status;
}

// The arguments of sof are process, precision, height, width and components, so height comes
// before width. The same builder is returned, which lets a caller go on with eoi().
JpegBuilder& baselineFrame(JpegBuilder& b) {
  return b.dqt().sof(0, 8, 480, 640, 3).dht().sos();
}

// SOI, the given application segments, and a baseline 640 x 480 frame.
std::string fileWith(JpegBuilder b) {
  // The argument must hold segments alone, because SOI and the frame are added around it here.
  JpegBuilder file;
  file.soi().raw(b.bytes());
  return baselineFrame(file).eoi().bytes();
}

// ---- Start of the file ----------------------------------------------------

TEST(ScannerStart, StatusOfShortAndForeignFiles) {
  // No bytes at all is an empty file, and a start other than FF D8 is a foreign one, a single FF
  // included. Once FF D8 has been read, running out of bytes before a frame header is a read
  // failure. The last row ends in EOI, which does not end the walk either.
  struct Case {
    const char* name;
    std::string bytes;
    ScanStatus status;
  } cases[] = {
      {"empty", "", emptyFile},
      {"single 0xFF", "\xFF", foreignFile},
      {"FF D9", "\xFF\xD9", foreignFile},
      {"first byte not FF", std::string("\x00\xD8\xFF\xC0", 4), foreignFile},
      {"GIF", "GIF89a", foreignFile},
      {"FF FF D8", "\xFF\xFF\xD8", foreignFile},
      {"FF D8 alone", "\xFF\xD8", readFailure},
      {"FF D8 FF", "\xFF\xD8\xFF", readFailure},
      {"FF D8 FF FF FF", "\xFF\xD8\xFF\xFF\xFF", readFailure},
      {"SOI, JFIF, EOI", JpegBuilder().soi().jfif().eoi().bytes(), readFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegInfo info;
    EXPECT_EQ(inspect(c.bytes, &info), c.status);
  }
}

TEST(ScannerStart, MissingOrSpentStreamIsAReadFailure) {
  JpegInfo info;
  EXPECT_EQ(inspectJpeg(nullptr, &info, true), readFailure);
  ReaderOf stream(fileWith(JpegBuilder().jfif()));
  // Reads the stream to its end with nothing to do in the body. A stream spent in this way gives
  // readFailure, whereas one that never held a byte gives emptyFile.
  while (readerByte(stream) != endOfInput) {
  }
  EXPECT_EQ(inspectJpeg(stream, &info, true), readFailure);
}

// A failing read is a read failure wherever it happens, never an empty or
// foreign file, and never passed over with the segment it lies in.
TEST(ScannerReadErrors, AFailingReadAnywhereIsAReadFailure) {
  std::string bytes = JpegBuilder()
                          .soi()
                          .exif(TiffBuilder(false)
                                    .rationalEntry(282, 300, 1)
                                    .rationalEntry(283, 300, 1)
                                    .shortEntry(296, 2)
                                    .build())
                          .dqt()
                          .sof(0, 8, 480, 640, 3)
                          .bytes();
  // The TIFF structure begins at "MM" with an 8-byte header, followed by a 2-byte entry count,
  // three entries of 12 bytes and a 4-byte offset to the next directory. That is 50 bytes, so this
  // is the first byte behind the directory, where the rationals lie.
  size_t exifValues = bytes.find("MM") + 8 + 2 + 3 * 12 + 4;
  struct Case {
    const char* what;
    // Offset from which reading fails. For the frame header it is 5 past the marker's start,
    // behind the marker (2), the length (2) and the precision (1), so the failure meets the
    // height.
    size_t failsFrom;
  } cases[] = {
      {"the first byte", 0},
      {"the second byte", 1},
      {"an Exif value the walk passes over", exifValues},
      {"the frame header", bytes.rfind("\xFF\xC0") + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JpegInfo info;
    ReaderOf reader(bytes, static_cast<int64_t>(c.failsFrom));
    EXPECT_EQ(inspectJpeg(reader, &info, true), readFailure);
  }
  // The same bytes without a failing read succeed, which shows that the failures above come from
  // the reads and not from the data. The file has no scan or EOI, and the walk needs neither.
  JpegInfo info;
  ReaderOf whole(bytes);
  EXPECT_EQ(inspectJpeg(whole, &info, true), success);
  EXPECT_EQ(info.xResolution, 300.0);
}

TEST(ScannerStart, EveryFieldStartsAtZero) {
  JpegInfo info;
  // Fills the record with a pattern that is not zero, so a field the scanner forgets to reset
  // shows up below. The file has no application segment that could set one of them.
  memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(inspect(fileWith(JpegBuilder()), &info), success);
  EXPECT_EQ(info.xResolution, 0.0);
  EXPECT_EQ(info.yResolution, 0.0);
  EXPECT_EQ(info.resolutionUnit, 0);
  EXPECT_STREQ(info.formatName, "");
  EXPECT_EQ(info.versionMajor, 0);
  EXPECT_EQ(info.versionMinor, 0);
}

// ---- The marker walk ------------------------------------------------------

TEST(ScannerWalk, FillBytesStrayBytesAndStuffedZerosArePassedOver) {
  // Puts stray bytes, runs of FF and stuffed FF 00 pairs before and between the segments. The
  // frame is process 2, 200 wide and 100 high with one component, unlike the usual test frame.
  JpegBuilder b;
  b.soi()
      .raw("\x12\x34")
      .fill(3)
      .jfif()
      .raw(std::string("\xFF\x00\xAB\xFF\x00", 5))
      .fill(2)
      .dqt()
      .raw("stray")
      .fill(4)
      .sof(2, 8, 100, 200, 1);
  JpegInfo info;
  EXPECT_EQ(inspect(b.bytes(), &info), success);
  EXPECT_EQ(info.processType, 2);
  EXPECT_EQ(info.width, 200);
  EXPECT_EQ(info.height, 100);
  EXPECT_STREQ(info.formatName, "JFIF");
}

TEST(ScannerWalk, EverySegmentKindIsSkippedToItsLastByte) {
  // Each segment's last byte is 0xFF and a stray byte follows: a walk that
  // stopped one byte short would take the two for a marker.
  const std::string end("\xFF", 1);
  struct Case {
    const char* name;
    JpegBuilder segments;
    const char* formatName;
  } cases[] = {
      {"COM", JpegBuilder().com("note" + end), ""},
      {"JFIF thumbnail", JpegBuilder().jfif(1, 2, 1, 72, 72, "ab" + end), "JFIF"},
      {"JFXX", JpegBuilder().jfxx(0x10, "ab" + end), "JFXX"},
      {"other APP0", JpegBuilder().app(0, "AVI1", "z" + end), "AVI1"},
      {"Exif", JpegBuilder().exif(exifTiff(300, 2) + end), "Exif"},
      {"other APP1", JpegBuilder().app(1, "XMP", "<x/>" + end), "XMP"},
      {"APP1 after JFIF", JpegBuilder().jfif().app(1, "XMP", end), "JFIF"},
      {"APP2", JpegBuilder().app(2, "ICC_PROFILE", "x" + end), "ICC_PROFILE"},
      {"APP2 after JFIF", JpegBuilder().jfif().app(2, "ICC_PROFILE", end), "JFIF"},
  };
  for (const Case& c : cases) {
    // Both settings must leave the walk at the same place, so the frame behind the segment is
    // checked with and without the format.
    for (bool wantFormat : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (wantFormat ? "" : ", no format"));
      // raw() appends to its builder, so the stray byte goes into a copy and the case stays
      // unchanged for the second round.
      JpegBuilder strayAfter = c.segments;
      JpegInfo info;
      EXPECT_EQ(inspect(fileWith(strayAfter.raw("\x01")), &info, wantFormat), success);
      EXPECT_EQ(info.width, 640);
      EXPECT_STREQ(info.formatName, wantFormat ? c.formatName : "");
    }
  }
}

// A length counts its own two bytes, so 4 stands for two bytes of data and is the least accepted
// here. Anything lower gives readFailure, although a whole frame header follows.
TEST(ScannerWalk, SegmentLengthBelowFourIsABrokenFile) {
  struct Case {
    uint8_t marker;
    uint16_t length;
    ScanStatus status;
  } cases[] = {
      {0xFE, 0, readFailure}, {0xFE, 1, readFailure}, {0xFE, 2, readFailure},
      {0xFE, 3, readFailure}, {0xFE, 4, success},     {0xFE, 9, success},
      {0xC4, 3, readFailure}, {0xDB, 2, readFailure}, {0xDD, 4, success},
  };
  for (const Case& c : cases) {
    // A uint8_t would be printed as a character, hence the int.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.marker) << " length "
                                    << std::dec << c.length);
    JpegBuilder b;
    // The data is two bytes shorter than the length says. For lengths 0 and 1 the subtraction
    // would go below zero and become a huge size, so those get no data.
    b.soi().segmentWithLength(
        c.marker, c.length,
        std::string(c.length > 2 ? c.length - 2 : 0, 'c'));
    b.sof(0, 8, 16, 16, 3);
    JpegInfo info;
    EXPECT_EQ(inspect(b.bytes(), &info), c.status);
  }
}

TEST(ScannerWalk, EveryStartOfFrameCodeAndTheThreeThatAreNot) {
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    bool notAFrame = n == 4 || n == 8 || n == 12;  // DHT, JPG, DAC
    JpegBuilder b;
    b.soi();
    if (notAFrame) {
      // Skipped by its length; the frame header bytes inside are not read.
      b.segment(static_cast<uint8_t>(0xC0 + n), std::string("\x08\x00\x10\x00\x10\x01", 6));
      b.sof(0, 12, 30, 40, 1);
    } else {
      b.sof(n, 12, 30, 40, 1);
    }
    // The decoy inside the skipped segment, read as a frame header, would give 8 bits and a width
    // of 16. The checks for 12 bits and a width of 40 therefore prove that the later frame was the
    // one read.
    JpegInfo info;
    EXPECT_EQ(inspect(b.bytes(), &info), success);
    EXPECT_EQ(info.processType, notAFrame ? 0 : n);
    EXPECT_EQ(info.bitsPerPixel, 12);
    EXPECT_EQ(info.width, 40);
  }
}

TEST(ScannerWalk, EndOfImageBeforeTheFrameIsNoStop) {
  // The two bytes after EOI are taken as a segment length.
  JpegBuilder b;
  // The length of 4 covers itself and "xy", so the walk comes out right at the frame marker.
  b.soi().jfif().eoi().raw(be16(4) + "xy").sof(0, 8, 8, 8, 1);
  JpegInfo info;
  EXPECT_EQ(inspect(b.bytes(), &info), success);
  EXPECT_EQ(info.width, 8);

  JpegBuilder bare;
  // Read as a length, FF C0 is 65472, far more than the few bytes left, so the skip runs out of
  // file.
  bare.soi().eoi().sof(0, 8, 8, 8, 1);  // EOI reads FF C0 as its length
  EXPECT_EQ(inspect(bare.bytes(), &info), readFailure);
}

// ---- The frame header -----------------------------------------------------

TEST(ScannerFrame, BitsPerPixelIsPrecisionTimesComponents) {
  // For instance, 12 bits in each of 3 components make 36 bits a pixel.
  struct Case {
    int precision, components, bits;
  } cases[] = {{8, 3, 24}, {8, 1, 8}, {8, 4, 32}, {12, 3, 36}, {16, 1, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.precision << "x" << c.components);
    JpegBuilder b;
    b.soi().sof(1, c.precision, 10, 20, c.components);
    JpegInfo info;
    EXPECT_EQ(inspect(b.bytes(), &info), success);
    EXPECT_EQ(info.bitsPerPixel, c.bits);
  }
}

// These values use the top bit of a 16-bit field. Read as signed numbers, 40000 would become
// -25536 and 65535 would become -1.
TEST(ScannerFrame, LargeSizesAndDensitiesStayPositive) {
  JpegBuilder b;
  b.soi().jfif(1, 2, 1, 40000, 65535).sof(0, 8, 30000, 40000, 3);
  JpegInfo info;
  EXPECT_EQ(inspect(b.bytes(), &info), success);
  EXPECT_EQ(info.width, 40000);
  EXPECT_EQ(info.height, 30000);
  EXPECT_EQ(info.xResolution, 40000.0);
  EXPECT_EQ(info.yResolution, 65535.0);
}

// A zero height is accepted and passed on as 0, so a caller must be ready for a successful result
// without a height.
TEST(ScannerFrame, HeightZeroIsLeftToALaterDnlSegment) {
  JpegBuilder b;
  b.soi().sof(0, 8, 0, 320, 3);
  JpegInfo info;
  EXPECT_EQ(inspect(b.bytes(), &info), success);
  EXPECT_EQ(info.height, 0);
  EXPECT_EQ(info.width, 320);
}

TEST(ScannerFrame, ComponentSpecificationsAreNotRead) {
  // The header ends after Nf: nothing further is needed.
  std::string bytes = JpegBuilder().soi().sof(0, 8, 10, 20, 3).bytes();
  JpegInfo info;
  // Each of the three component specifications takes 3 bytes, so cutting 9 leaves a file that ends
  // right behind the component count.
  EXPECT_EQ(inspect(bytes.substr(0, bytes.size() - 9), &info), success);
  EXPECT_EQ(info.bitsPerPixel, 24);
}

// Puts one segment of many kinds before the frame and cuts the file after each byte in turn, so
// the end of input is met in every part of the walk.
TEST(ScannerFrame, TruncationAtEveryByteIsAFailure) {
  JpegBuilder b;
  b.soi()
      .jfif(1, 1, 0, 1, 1, std::string(6, '\x40'))
      .jfxx(0x10, "thumb")
      .app(2, "ICC_PROFILE", "profile")
      .exif(exifTiff(300, 2))
      .com("a comment")
      .dqt()
      .dht()
      .raw(std::string("\x00\xFF\x00", 3));
  size_t frameAt = b.size();
  b.sof(2, 8, 480, 640, 3);
  // The 8 bytes are length 2, precision 1, height 2, width 2 and component count 1. From here on
  // the scanner has all it needs, so every longer prefix must succeed.
  size_t headerEnd = frameAt + 2 + 8;  // marker, Lf, P, Y, X, Nf
  b.sos().raw(std::string("\x12\xFF\x00\x34", 4)).eoi();
  for (size_t length = 0; length <= b.size(); ++length) {
    SCOPED_TRACE(length);
    JpegInfo info;
    ScanStatus status = inspect(b.prefix(length), &info);
    if (length >= headerEnd) {
      EXPECT_EQ(status, success);
      EXPECT_EQ(info.width, 640);
    } else {
      // No bytes make an empty file and a lone FF a foreign one; from two bytes on the start is
      // known to be JPEG, and a cut is a read failure.
      EXPECT_EQ(status, length == 0 ? emptyFile
                        : length == 1 ? foreignFile
                                      : readFailure);
    }
  }
}

// ---- Application segments -------------------------------------------------

TEST(ScannerApp, Jfif102At72Dpi) {
  JpegInfo info;
  // The arguments of jfif are major version, minor version, unit, x density and y density,
  // followed by the thumbnail where one is given.
  EXPECT_EQ(inspect(fileWith(JpegBuilder().jfif(1, 2, 1, 72, 72)), &info),
            success);
  EXPECT_STREQ(info.formatName, "JFIF");
  EXPECT_EQ(info.versionMajor, 1);
  EXPECT_EQ(info.versionMinor, 2);
  EXPECT_EQ(info.resolutionUnit, 1);
  EXPECT_EQ(info.xResolution, 72.0);
  EXPECT_EQ(info.yResolution, 72.0);
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(info.bitsPerPixel, 24);
}

TEST(ScannerApp, JfifThumbnailIsSkipped) {
  JpegInfo info;
  // Twelve bytes, as a thumbnail of 2 x 2 pixels at three bytes each needs.
  std::string thumbnail(2 * 2 * 3, '\xFF');  // fill-like bytes, never read
  EXPECT_EQ(inspect(fileWith(JpegBuilder().jfif(1, 1, 2, 10, 20, thumbnail)),
                    &info),
            success);
  EXPECT_EQ(info.resolutionUnit, 2);
  EXPECT_EQ(info.yResolution, 20.0);
  EXPECT_EQ(info.width, 640);
}

// What each arrangement of application segments yields.
struct AppCase {
  const char* name;
  JpegBuilder segments;
  const char* formatName;
  // Stands for y as well, because each case gives both directions the same density.
  double xResolution;
  // A JFIF unit passes on unchanged, while an Exif unit is lowered by one: 2 becomes 1, 3 becomes
  // 2, and 1 becomes 0. A missing unit is 0 too.
  int unit;
  int versionMajor, versionMinor;
};

// The first identifier that is not empty names the format, except that JFXX replaces a JFIF before
// it. Exif density is read only where no APP0 or APP1 with an identifier came earlier; an APP2
// does not stand in its way. A JFIF segment sets density, unit and version even after Exif, and
// the last one wins. Rows that differ in a single point, such as "JFIFX" and "jfif", fix how
// identifiers are compared.
std::vector<AppCase> appCases() {
  return {
      {"none", JpegBuilder(), "", 0, 0, 0, 0},
      {"JFIF then JFXX", JpegBuilder().jfif(1, 2, 1, 96, 96).jfxx(0x13, "abc"),
       "JFXX", 96, 1, 1, 2},
      {"JFXX alone", JpegBuilder().jfxx(), "JFXX", 0, 0, 0, 0},
      {"JFIF then Exif: Exif unread",
       JpegBuilder().jfif(1, 1, 0, 1, 1).exif(exifTiff(300, 2)), "JFIF", 1, 0,
       1, 1},
      {"Exif alone", JpegBuilder().exif(exifTiff(300, 2)), "Exif", 300, 1, 0, 0},
      {"Exif alone, II", JpegBuilder().exif(exifTiff(200, 3, true)), "Exif",
       200, 2, 0, 0},
      {"Exif without unit", JpegBuilder().exif(exifTiff(72, -1)), "Exif", 72, 0,
       0, 0},
      {"Exif unit 1 (none)", JpegBuilder().exif(exifTiff(72, 1)), "Exif", 72, 0,
       0, 0},
      {"Exif unit 7 passes on as 6", JpegBuilder().exif(exifTiff(72, 7)), "Exif",
       72, 6, 0, 0},
      {"Exif then JFIF", JpegBuilder().exif(exifTiff(300, 2)).jfif(1, 2, 2, 50, 50),
       "Exif", 50, 2, 1, 2},
      {"APP2 then Exif",
       JpegBuilder().app(2, "ICC_PROFILE", "xyz").exif(exifTiff(300, 2)),
       "ICC_PROFILE", 300, 1, 0, 0},
      {"Exif with bad mark",
       JpegBuilder().exif(TiffBuilder().mark("IM").rationalEntry(282, 9, 1).build()),
       "Exif", 0, 0, 0, 0},
      {"Exif with an empty TIFF structure", JpegBuilder().exif(""), "Exif", 0, 0,
       0, 0},
      {"Adobe alone", JpegBuilder().app(14, "Adobe", std::string(7, '\x01')),
       "Adobe", 0, 0, 0, 0},
      {"APP15, the last application segment",
       JpegBuilder().app(15, "Last", "x"), "Last", 0, 0, 0, 0},
      {"0xF0 (JPG0) is no application segment",
       JpegBuilder().segment(0xF0, std::string("NotApp\0x", 8)), "", 0, 0, 0, 0},
      {"other APP1 blocks Exif",
       JpegBuilder().app(1, "http://ns.adobe.com/xap/1.0/", "<x/>")
           .exif(exifTiff(300, 2)),
       "http://ns.adobe.com/xap/1.0/", 0, 0, 0, 0},
      {"APP0 with an empty identifier does not block Exif",
       JpegBuilder().app(0, "", "zz").exif(exifTiff(300, 2)), "Exif", 300, 1, 0,
       0},
      {"other APP0 blocks Exif",
       JpegBuilder().app(0, "AVI1", "zz").exif(exifTiff(300, 2)), "AVI1", 0, 0,
       0, 0},
      {"identifiers compare whole: JFIFX is no JFIF",
       JpegBuilder().app(0, "JFIFX", std::string("\x01\x02\x01\x00\x48\x00\x48\x00\x00", 9)),
       "JFIFX", 0, 0, 0, 0},
      {"identifiers compare case: jfif is no JFIF",
       JpegBuilder().app(0, "jfif", std::string("\x01\x02\x01\x00\x48\x00\x48\x00\x00", 9)),
       "jfif", 0, 0, 0, 0},
      {"empty APP2 identifier, then APP13",
       JpegBuilder().app(2, "", "abc").app(13, "Photoshop 3.0", "8BIM"),
       "Photoshop 3.0", 0, 0, 0, 0},
      {"two JFIF segments: the last density wins",
       JpegBuilder().jfif(1, 1, 1, 10, 10).jfif(1, 2, 2, 20, 20), "JFIF", 20, 2,
       1, 2},
  };
}

TEST(ScannerApp, FormatDensityAndVersionByTheSegments) {
  for (const AppCase& c : appCases()) {
    SCOPED_TRACE(c.name);
    JpegInfo info;
    EXPECT_EQ(inspect(fileWith(c.segments), &info), success);
    EXPECT_STREQ(info.formatName, c.formatName);
    EXPECT_EQ(info.xResolution, c.xResolution);
    EXPECT_EQ(info.yResolution, c.xResolution);
    EXPECT_EQ(info.resolutionUnit, c.unit);
    EXPECT_EQ(info.versionMajor, c.versionMajor);
    EXPECT_EQ(info.versionMinor, c.versionMinor);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
  }
}

// Leaving the format out must blank the name and the version and nothing else. The version is
// blank even where a JFIF segment supplies the density.
TEST(ScannerApp, WithoutFormatTheOtherFieldsAreTheSame) {
  for (const AppCase& c : appCases()) {
    SCOPED_TRACE(c.name);
    JpegInfo with, without;
    std::string bytes = fileWith(c.segments);
    EXPECT_EQ(inspect(bytes, &with, true), success);
    EXPECT_EQ(inspect(bytes, &without, false), success);
    EXPECT_EQ(without.width, with.width);
    EXPECT_EQ(without.height, with.height);
    EXPECT_EQ(without.bitsPerPixel, with.bitsPerPixel);
    EXPECT_EQ(without.processType, with.processType);
    EXPECT_EQ(without.xResolution, with.xResolution);
    EXPECT_EQ(without.yResolution, with.yResolution);
    EXPECT_EQ(without.resolutionUnit, with.resolutionUnit);
    EXPECT_STREQ(without.formatName, "");
    EXPECT_EQ(without.versionMajor, 0);
    EXPECT_EQ(without.versionMinor, 0);
  }
}

// The orientation comes with the density from the Exif segment that the
// walk reads, in either byte order; none where no Exif segment is read.
TEST(ScannerApp, OrientationFromTheExifSegment) {
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "II" : "MM");
    // Tag 274 is the orientation, and 282 and 283 are the x and y resolution.
    std::string tiff = TiffBuilder(little)
                           .shortEntry(274, 6)
                           .rationalEntry(282, 300, 1)
                           .rationalEntry(283, 300, 1)
                           .build();
    for (bool wantFormat : {true, false}) {
      JpegInfo info;
      ReaderOf reader(fileWith(JpegBuilder().exif(tiff)));
      EXPECT_EQ(inspectJpeg(reader, &info, wantFormat), success);
      EXPECT_EQ(info.orientation, 6);
      EXPECT_EQ(info.xResolution, 300.0);
    }
  }
  JpegInfo jfif;
  EXPECT_EQ(inspect(fileWith(JpegBuilder().jfif()), &jfif), success);
  EXPECT_EQ(jfif.orientation, 0);
}

// A JFIF segment gives the density and the format; an Exif segment after
// it still gives the orientation, and nothing wrong inside that segment
// fails the header.
TEST(ScannerApp, OrientationFromAnExifSegmentAfterJfif) {
  // Built in the II byte order and without a density, so the 72 checked below can only come from
  // the JFIF segment.
  std::string turned = TiffBuilder(true).shortEntry(274, 6).build();
  JpegInfo info;
  ASSERT_EQ(inspect(fileWith(JpegBuilder().jfif(1, 2, 1, 72, 72).exif(turned)),
                    &info),
            success);
  EXPECT_EQ(info.orientation, 6);
  EXPECT_EQ(info.xResolution, 72.0);
  EXPECT_STREQ(info.formatName, "JFIF");

  TiffBuilder beyond(false);
  beyond.entry(274, 3, 1, 0x7FFFFFFF);  // a SHORT's value field, read as 32767
  // A valid mark and magic number, then a directory offset of 0x7FFFFFF0, far past the end of the
  // file.
  std::string farOffset = "MM" + std::string("\0\x2A\x7F\xFF\xFF\xF0", 6);
  // Four structures that yield no orientation: a value out of range, a directory out of reach, a
  // mark with nothing behind it, and no bytes at all. Each must leave 0 and let the walk go on to
  // the frame.
  for (const std::string& tiff :
       {beyond.build(), farOffset, std::string("MM"), std::string()}) {
    SCOPED_TRACE(tiff.size());
    JpegInfo broken;
    EXPECT_EQ(inspect(fileWith(JpegBuilder().jfif().exif(tiff)), &broken),
              success);
    EXPECT_EQ(broken.orientation, 0);
    EXPECT_EQ(broken.width, 640);
  }

  JpegBuilder shortSegment;
  // Three bytes are too few for "Exif" and its ending zero. Looking further for that zero must not
  // carry the walk past the frame.
  shortSegment.soi().jfif().segment(0xE1, "Exi");
  baselineFrame(shortSegment);
  JpegInfo cut;
  EXPECT_EQ(inspect(shortSegment.bytes(), &cut), success);
  EXPECT_EQ(cut.orientation, 0);
}

// The first Exif segment's orientation stands; a later one does not
// replace it.
TEST(ScannerApp, TheFirstOrientationStands) {
  // The pair is used in both orders, 8 before 3 and then 3 before 8 behind a JFIF segment. A rule
  // that kept the larger or the last value would fail one of the two.
  std::string first = TiffBuilder(false).shortEntry(274, 8).build();
  std::string second = TiffBuilder(false).shortEntry(274, 3).build();
  JpegInfo info;
  ASSERT_EQ(inspect(fileWith(JpegBuilder().exif(first).exif(second)), &info),
            success);
  EXPECT_EQ(info.orientation, 8);
  JpegInfo later;
  ASSERT_EQ(inspect(fileWith(JpegBuilder().jfif().exif(second).exif(first)),
                    &later),
            success);
  EXPECT_EQ(later.orientation, 3);
}

TEST(ScannerApp, WalkResumesAtTheEndOfTheExifSegment) {
  // The reader stops inside the segment, before a frame marker that is part
  // of the segment's data; the value it fetched lies past the end of the
  // file.  The walk goes on behind the segment all the same.
  TiffBuilder tiff(false);
  // Type 5 is a RATIONAL, whose value field holds an offset; 0x7FFF is 32767, well past the end of
  // this short file.
  tiff.entry(282, 5, 1, 0x7FFF);
  JpegInfo info;
  EXPECT_EQ(inspect(fileWith(JpegBuilder().exif(tiff.build() + "\xFF\xC2")),
                    &info),
            success);
  // The FF C2 inside the segment would have given 2, so 0 shows that the frame behind the segment
  // was read.
  EXPECT_EQ(info.processType, 0);
  EXPECT_EQ(info.width, 640);
}

// Other segments with so short a length fail the file, as SegmentLengthBelowFourIsABrokenFile
// shows. For Exif the frame must still be reached; what the segment itself yields is left
// unchecked.
TEST(ScannerApp, ExifSegmentWithLengthBelowTwoStillMovesOn) {
  for (uint16_t length : {0, 1}) {
    SCOPED_TRACE(length);
    JpegBuilder b;
    b.soi().segmentWithLength(0xE1, length,
                              std::string("Exif\0\0", 6) + exifTiff(300, 2));
    baselineFrame(b);
    JpegInfo info;
    EXPECT_EQ(inspect(b.bytes(), &info), success);
    EXPECT_EQ(info.width, 640);
  }
}

TEST(ScannerRegression, LongIdentifierIsCutButSkippedByItsFullLength) {
  // If the skip counted only the stored 259 bytes, it would run past the
  // frame marker that follows the segment.
  for (int n : {0, 1, 2, 13}) {
    SCOPED_TRACE(n);
    for (bool wantFormat : {true, false}) {
      JpegBuilder b;
      // The identifier is 300 letters long and 259 are kept. Taking the kept count for the count
      // read would make the skip 41 bytes too long, more than the ten digits of data behind it.
      b.soi().app(n, std::string(300, 'B'), "0123456789").sof(0, 8, 480, 640, 3);
      JpegInfo info;
      EXPECT_EQ(inspect(b.bytes(), &info, wantFormat), success);
      EXPECT_EQ(info.width, 640);
      // The temporary string lives until the comparison has returned, so the pointer from c_str()
      // holds that long.
      EXPECT_STREQ(info.formatName, wantFormat ? std::string(259, 'B').c_str() : "");
    }
  }
}

TEST(ScannerRegression, IdentifierEndsAtItsOwnLengthAfterALongerOne) {
  // The walk's identifier buffer is not cleared between files: an
  // identifier one byte shorter than the kept 259 must not take a byte of
  // the last file's.
  for (int n : {0, 1}) {
    for (size_t length : {257u, 258u, 259u}) {
      SCOPED_TRACE(testing::Message() << "APP" << n << ", " << length);
      JpegInfo info;
      JpegBuilder longer;
      // Fills the kept identifier to its limit with 'L'. If the next file's name were not ended at
      // its own length, an 'L' would follow its last 'S'.
      longer.soi().app(n, std::string(300, 'L')).sof(0, 8, 4, 4, 1);
      EXPECT_EQ(inspect(longer.bytes(), &info), success);
      JpegBuilder shorter;
      shorter.soi().app(n, std::string(length, 'S')).sof(0, 8, 4, 4, 1);
      EXPECT_EQ(inspect(shorter.bytes(), &info), success);
      EXPECT_STREQ(info.formatName, std::string(length, 'S').c_str());
    }
  }
}

TEST(ScannerRegression, MegabyteIdentifierStaysInItsBuffer) {
  const std::string megabyte(1 << 20, 'A');
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    uint8_t marker = static_cast<uint8_t>(0xE0 + n);
    // The zero byte comes long after the segment's declared end; the walk
    // goes on right after it.
    JpegBuilder ended;
    // The segment declares 1000 bytes but its identifier is 1048576 letters long, so neither the
    // declared length nor the buffer's size is where the text ends.
    ended.soi().segmentWithLength(marker, 1000, megabyte + std::string(1, '\0'));
    ended.sof(0, 8, 5, 6, 1);
    JpegInfo info;
    EXPECT_EQ(inspect(ended.bytes(), &info), success);
    EXPECT_STREQ(info.formatName, std::string(259, 'A').c_str());
    EXPECT_EQ(info.width, 6);

    // Without a zero byte the stream runs out inside the identifier.
    JpegBuilder endless;
    endless.soi().segmentWithLength(marker, 1000, megabyte);
    JpegInfo cut;
    EXPECT_EQ(inspect(endless.bytes(), &cut), readFailure);
    // Even after a failure the name must end inside its array, since a caller may still print it;
    // strnlen returns the full size where it finds no zero.
    EXPECT_LT(strnlen(cut.formatName, sizeof cut.formatName), sizeof cut.formatName);
  }
}

TEST(ScannerRegression, ExifUnitAtTheBottomOfInt32Wraps) {
  // Read as an int32 the unit is -2147483648, and the usual lowering by one takes it round to
  // 2147483647. Plain signed arithmetic has no defined result there.
  std::string tiff = TiffBuilder(false).longEntry(296, 0x80000000).build();
  JpegInfo info;
  EXPECT_EQ(inspect(fileWith(JpegBuilder().exif(tiff)), &info), success);
  EXPECT_EQ(info.resolutionUnit, INT32_MAX);
}

// ---- Status messages ------------------------------------------------------

TEST(StatusMessage, EveryCodeHasItsText) {
  struct Case {
    ScanStatus code;
    const char* message;
  } cases[] = {
      {0, "成功"},
      {1, "読込失敗"},
      {2, "書出失敗"},
      {3, "オープン失敗"},
      {4, "クローズ失敗"},
      {5, "空のファイル"},
      {6, "異種ファイル"},
      {7, "圧縮ファイル変換不能"},
      {8, "データ異常"},
      {9, "画像サイズ異常"},
      {10, "色数異常"},
      {11, "メモリ不足"},
      {101, "状態1"},
      {102, "状態2"},
      {105, "状態5"},
      {109, "状態9"},
      {110, "状態10"},
      {12, "未定義状態"},
      {100, "未定義状態"},
      {111, "未定義状態"},
      {-1, "未定義状態"},
      {INT32_MIN, "未定義状態"},
      {INT32_MAX, "未定義状態"},
  };
  // The plain literals above take the compiler's character set for strings, so they match only
  // where this file is built with the same one as the program's messages.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(statusMessage(c.code), c.message);
  }
}

// ---- Real files -----------------------------------------------------------
//
// facts.tsv beside the files holds what independent tools measured, one
// line a file, the first line naming the columns.

using FactRow = std::map<std::string, std::string>;

// Gives one field more than there are separators, so an empty text yields one empty field and
// "a;;b" yields three.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    // At the last field end is npos, and the oversized count is cut by substr to what is left.
    fields.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// A file that cannot be opened and one without a first line both give no rows, which the caller
// has to test for.
std::vector<FactRow> readFacts(const std::string& path) {
  std::vector<FactRow> rows;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return rows;
  std::vector<std::string> columns = split(line, '\t');
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields = split(line, '\t');
    FactRow row;
    // A line with too few fields gets "" for the missing columns, so at() finds every column of
    // the heading in every row. Fields beyond the heading are dropped.
    for (size_t k = 0; k < columns.size(); ++k)
      row[columns[k]] = k < fields.size() ? fields[k] : "";
    rows.push_back(row);
  }
  return rows;
}

// The two numbers of "AxB" (JFIF density, precision x components) or of
// "1.02" (JFIF version).
std::pair<double, double> pairOf(const std::string& text, char separator) {
  // "72x72" gives 72 and 72, and "1.02" gives 1 and 2, because the part behind the point is read
  // as a number of its own. Without the separator both are -1, so a missing entry matches no
  // density.
  size_t at = text.find(separator);
  if (at == std::string::npos) return {-1, -1};
  return {std::atof(text.substr(0, at).c_str()),
          std::atof(text.substr(at + 1).c_str())};
}

// Digits and slashes alone count, so "300/1" passes while "type2", a sign or a decimal point does
// not.
bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789/") == std::string::npos;
}

// "300/1" as a quotient; a zero denominator and a missing tag give 0.0.
double rationalOf(const std::string& text) {
  if (text.empty()) return 0.0;
  size_t slash = text.find('/');
  if (slash == std::string::npos) return std::atof(text.c_str());
  double denominator = std::atof(text.substr(slash + 1).c_str());
  return denominator == 0 ? 0.0 : std::atof(text.substr(0, slash).c_str()) / denominator;
}

// An identifier as the marker walker spells it: bytes outside printable
// ASCII as ".".
std::string printable(const char* identifier) {
  std::string text;
  for (const char* p = identifier; *p != '\0'; ++p) {
    // A plain char may be signed, and bytes from 0x80 up would then be negative in the comparison
    // below.
    unsigned char byte = static_cast<unsigned char>(*p);
    text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
  }
  return text;
}

// Where the expected density comes from; with none, density, unit and version must all be zero.
enum class DensitySource { none, jfif, exif };

// What the scanner makes of the application segments the walker listed
// before the frame ("APP0:JFIF;APP1:Exif;COM"): the format name and where
// the density comes from.
struct SegmentOutcome {
  std::string formatName;
  DensitySource density = DensitySource::none;
};

// Applies the scanner's rules anew to the walker's list, without the file. For
// "APP0:JFIF;APP1:Exif;COM" the JFIF entry sets the name and the density and fills lastApp0Or1, so
// the Exif entry is passed over and COM is ignored.
SegmentOutcome outcomeOf(const std::string& order) {
  SegmentOutcome outcome;
  std::string lastApp0Or1;  // the scanner's identifier buffer
  bool jfxx = false;
  for (const std::string& entry : split(order, ';')) {
    if (entry.compare(0, 3, "APP") != 0) continue;
    size_t colon = entry.find(':');
    std::string marker = entry.substr(0, colon);
    std::string identifier = colon == std::string::npos ? "" : entry.substr(colon + 1);
    // An empty identifier leaves the name open for the next segment.
    if (outcome.formatName.empty()) outcome.formatName = identifier;
    if (marker == "APP0") {
      // Set even to an empty identifier, so an APP0 without a name makes room for a following Exif
      // segment again.
      lastApp0Or1 = identifier;
      if (identifier == "JFXX") jfxx = true;
      // Replaces an Exif density found earlier, as in the "Exif then JFIF" case.
      if (identifier == "JFIF") outcome.density = DensitySource::jfif;
    } else if (marker == "APP1" && lastApp0Or1.empty()) {
      lastApp0Or1 = identifier;
      if (identifier == "Exif") outcome.density = DensitySource::exif;
    }
  }
  // JFXX takes the name wherever it stands in the list, while the density stays with its own
  // source.
  if (jfxx) outcome.formatName = "JFXX";
  return outcome;
}

// Files on which the scanner's rules part from the walker's, and what the
// rules give there.
struct RuleDifference {
  // Relative to the corpus folder and compared whole with the "path" column.
  const char* path;
  ScanStatus status;
  // Shown in the failure trace, so a failing row explains which rule it depends on.
  const char* reason;
};

// Lengths count their own field: 0x0101 makes the walk skip 257 bytes and 0x104A makes it skip
// 4170. A file listed here is held to the status given and not to the walker's verdict, so a
// change to the scanner's rules may need a change to this table.
const RuleDifference kRuleDifferences[] = {
    {"jpeg-decoder/138d3b9e0d9fbf641b8135981e597c3a.jpg", readFailure,
     "FF 01 (TEM) is read with a length field (0x0101), which skips into the "
     "Photoshop segment; the walk goes astray there"},
    {"jpeg-decoder/ef1f8a057bb6056674fad92f6b8c0acd.jpg", readFailure,
     "the same start as 138d3b9e...: TEM read with a length"},
    {"jpeg-decoder/cc4ee796d16c9fe68978166c7cd1ae1b.jpg", readFailure,
     "FF 01 (TEM) is read with a length field (0x104A) that skips past the "
     "end of the file"},
    {"jpeg-decoder/754664a12e36abff7950e796c906ae39.jpg", success,
     "the frame header is cut inside its component specifications, which "
     "are never read"},
    {"jpeg-decoder/a7326ba8f3f4559991126474dd30083d.jpg", success,
     "an APP0 length of 1 is not tested; the walk goes on behind the "
     "identifier's zero byte and reaches the frame (1099 x 85)"},
};

const RuleDifference* ruleDifferenceOf(const std::string& path) {
  // Iterates by reference because the address of the element is returned; a copy would be gone by
  // then. The table is static, so the pointer stays valid, and null means that the usual rules
  // apply.
  for (const RuleDifference& difference : kRuleDifferences)
    if (path == difference.path) return &difference;
  return nullptr;
}

// The corpus folder named by PIXDIM_CORPUS, or "" where it is not set or
// holds no facts.tsv.
std::string corpusFolder() {
  const char* folder = std::getenv("PIXDIM_CORPUS");
  if (folder == nullptr || *folder == '\0') return "";
  std::ifstream facts(std::string(folder) + "/facts.tsv");
  return facts ? folder : "";
}

// The status the scanner must give a file the walker found broken.
ScanStatus brokenFileStatus(const FactRow& row) {
  // The walker's "not-jpeg" covers two of the scanner's statuses, which only the size tells apart.
  // Any other verdict on a broken file comes down to a read failure.
  if (row.at("walker_status") != "not-jpeg") return readFailure;
  return row.at("size") == "0" ? emptyFile : foreignFile;
}

// The frame facts of a row: size, precision x components, "SOFn".
void expectFrameOfRow(const JpegInfo& info, const FactRow& row) {
  // "8x3" gives 8 and 3, hence 24 bits a pixel.
  std::pair<double, double> sample = pairOf(row.at("bits_x_comps"), 'x');
  EXPECT_EQ(info.width, std::atoi(row.at("width").c_str()));
  EXPECT_EQ(info.height, std::atoi(row.at("height").c_str()));
  EXPECT_EQ(info.bitsPerPixel, static_cast<int>(sample.first * sample.second));
  // Drops "SOF" and reads the number. substr throws on a text of fewer than three characters, so
  // the row must name a frame.
  EXPECT_EQ(info.processType, std::atoi(row.at("sof").substr(3).c_str()));
}

// Checks density, unit and version against the columns that belong to the given source. Only a
// JFIF segment carries a version, so both other sources expect 0.0 for it.
void expectDensity(const JpegInfo& info, const FactRow& row,
                   DensitySource source) {
  if (source == DensitySource::jfif) {
    std::pair<double, double> density = pairOf(row.at("jfif_density"), 'x');
    std::pair<double, double> version = pairOf(row.at("jfif_version"), '.');
    EXPECT_EQ(info.xResolution, density.first);
    EXPECT_EQ(info.yResolution, density.second);
    EXPECT_EQ(info.resolutionUnit, std::atoi(row.at("jfif_units").c_str()));
    EXPECT_EQ(info.versionMajor, version.first);
    EXPECT_EQ(info.versionMinor, version.second);
    return;
  }
  EXPECT_EQ(info.versionMajor, 0);
  EXPECT_EQ(info.versionMinor, 0);
  if (source == DensitySource::none) {
    EXPECT_EQ(info.xResolution, 0.0);
    EXPECT_EQ(info.yResolution, 0.0);
    EXPECT_EQ(info.resolutionUnit, 0);
    return;
  }
  // A value of another type ("type2": ASCII) has no quotient to compare.
  const std::string& x = row.at("ifd0_xres");
  const std::string& y = row.at("ifd0_yres");
  const std::string& unit = row.at("ifd0_resunit");
  // A missing tag must have left 0.0, and a number must match its quotient; other entries are
  // passed over.
  if (x.empty() || isNumber(x)) {
    EXPECT_EQ(info.xResolution, rationalOf(x));
  }
  if (y.empty() || isNumber(y)) {
    EXPECT_EQ(info.yResolution, rationalOf(y));
  }
  if (unit.empty() || isNumber(unit)) {
    // The column holds the TIFF unit, one higher than the scanner's: "2" is expected as 1, and a
    // missing tag as 0.
    EXPECT_EQ(info.resolutionUnit, unit.empty() ? 0 : std::atoi(unit.c_str()) - 1);
  }
}

int currentFailures() {
  // Counts the results recorded for the running test. A passing EXPECT records nothing, so a count
  // that has not moved means no check failed in between.
  return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// The two results of one file, kept together so that the run without format can be compared with
// the full one.
struct Inspection {
  ScanStatus status, plainStatus;
  JpegInfo info, plain;  // with and without the format fields
};

bool inspectFile(const std::string& path, Inspection* result) {
  ByteReader reader;
  openFileReader(storedOf(path).c_str(), &reader);
  // Nothing was opened, so there is nothing to close, and the result stays unset.
  if (!readerIsOpen(&reader)) return false;
  result->status = inspectJpeg(&reader, &result->info, true);
  // The first inspection leaves the reader where it stopped; without going back, the second would
  // start in the middle of the file.
  seekReaderTo(&reader, 0);
  result->plainStatus = inspectJpeg(&reader, &result->plain, false);
  closeReader(&reader);
  return true;
}

void expectRuleDifference(const FactRow& row, const Inspection& result,
                          const RuleDifference& difference) {
  SCOPED_TRACE(difference.reason);
  EXPECT_EQ(result.status, difference.status);
  // A refused file has no frame to compare, so its status is the whole check.
  if (result.status != success) return;
  if (!row.at("sof").empty()) {
    expectFrameOfRow(result.info, row);
    return;
  }
  // The walker found no frame; identify gives its size.
  std::vector<std::string> identify = split(row.at("identify"), '|');
  // Width and height are the second and third fields. The assertion leaves this function before a
  // shorter list is indexed.
  ASSERT_GE(identify.size(), 3u);
  EXPECT_EQ(result.info.width, std::atoi(identify[1].c_str()));
  EXPECT_EQ(result.info.height, std::atoi(identify[2].c_str()));
}

void expectWellFormed(const FactRow& row, const Inspection& result) {
  // Leaves this function only; the caller goes on to the next file and learns of the failure from
  // the count.
  ASSERT_EQ(result.status, success);
  const JpegInfo& info = result.info;
  expectFrameOfRow(info, row);
  SegmentOutcome outcome = outcomeOf(row.at("app_com_order_walker"));
  // The walker abbreviates some long identifiers (ExtendedXMP.jpg lists
  // "http://ns.ad" for "http://ns.adobe.com/xmp/extension/").
  std::string formatName = printable(info.formatName);
  // An empty expected name needs its own check, since every text begins with the empty one and the
  // prefix comparison below would always pass.
  if (outcome.formatName.empty()) {
    EXPECT_EQ(formatName, "");
  } else {
    EXPECT_EQ(formatName.substr(0, outcome.formatName.size()), outcome.formatName);
  }
  expectDensity(info, row, outcome.density);
  // The inspection without format must agree on the size, the process and the density, as it walks
  // the same segments.
  EXPECT_EQ(result.plain.width, info.width);
  EXPECT_EQ(result.plain.height, info.height);
  EXPECT_EQ(result.plain.bitsPerPixel, info.bitsPerPixel);
  EXPECT_EQ(result.plain.processType, info.processType);
  EXPECT_EQ(result.plain.xResolution, info.xResolution);
  EXPECT_EQ(result.plain.yResolution, info.yResolution);
  EXPECT_EQ(result.plain.resolutionUnit, info.resolutionUnit);
}

TEST(CorpusFacts, ScannerAgreesWithTheIndependentTools) {
  std::string folder = corpusFolder();
  // A missing corpus skips the test, so the suite can run without it; a corpus whose facts.tsv has
  // no rows fails it.
  if (folder.empty())
    GTEST_SKIP() << "corpus folder absent (set PIXDIM_CORPUS to the folder "
                    "that holds facts.tsv)";
  std::vector<FactRow> rows = readFacts(folder + "/facts.tsv");
  ASSERT_FALSE(rows.empty());
  int agreed = 0, refused = 0, differing = 0;
  for (const FactRow& row : rows) {
    const std::string& name = row.at("path");
    const std::string& walker = row.at("walker_status");
    SCOPED_TRACE(name + " (" + walker + ")");
    // Taken before the file is inspected, so that a file with any failed check is left out of the
    // agreed and refused counts.
    int failuresBefore = currentFailures();
    Inspection result;
    // A listed file that cannot be opened ends the whole test.
    ASSERT_TRUE(inspectFile(folder + "/" + name, &result));
    EXPECT_EQ(result.plainStatus, result.status);
    // The table of differences comes first, because its files may be well-formed or broken by the
    // walker's account.
    if (const RuleDifference* difference = ruleDifferenceOf(name)) {
      expectRuleDifference(row, result, *difference);
      ++differing;
    } else if (walker != "ok") {
      EXPECT_EQ(result.status, brokenFileStatus(row));
      if (currentFailures() == failuresBefore) ++refused;
    } else {
      expectWellFormed(row, result);
      if (currentFailures() == failuresBefore) ++agreed;
    }
  }
  std::printf("[ corpus   ] %zu files: %d well-formed agree in full, %d broken "
              "ones refused, %d where the rules part from the walker\n",
              rows.size(), agreed, refused, differing);
}

}  // namespace
