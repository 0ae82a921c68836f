// Records for scripts: every key of the JSON line and of the tab-separated
// line for headers made with the segment builder, the density, frame and
// format cases, the error kinds, hostile names and the spelling of
// numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "report/records.h"
#include "report/report.h"
#include "settings/settings.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"
#include "support/records.h"
#include "support/temp_files.h"

// UTF-8 texts are written u8"..." so that the compiler keeps their bytes;
// the program's own texts are code page 932.

namespace {

// Builds the line in a growing sink, so no length can cut it. takeSinkText moves the text out and
// leaves the sink without a buffer, so there is nothing to release here.
std::string jsonOf(const FileRecord& record) {
  RecordSink line = growingRecordSink();
  appendJsonRecord(&line, record);
  return takeSinkText(&line);
}

std::string tsvOf(const FileRecord& record) {
  RecordSink line = growingRecordSink();
  appendTsvRecord(&line, record);
  return takeSinkText(&line);
}

// The text between `"key":` and the next key of a JSON line.
std::string jsonValue(const std::string& line, const std::string& key,
                      const std::string& nextKey) {
  // The opening quote is part of the search, so that "width" does not match inside
  // "display_width". The following key is sought with its comma, which lets a value hold commas of
  // its own, as the density object does.
  std::string open = "\"" + key + "\":";
  size_t start = line.find(open);
  // Sought from the start of the line, so nextKey must stand after key. It need not be the direct
  // neighbour: with a later key, the keys in between come back as part of the value.
  size_t end = line.find(",\"" + nextKey + "\":");
  if (start == std::string::npos || end == std::string::npos) return "(none)";
  start += open.size();
  return line.substr(start, end - start);
}

std::vector<std::string> tsvFields(const std::string& line) {
  // Starts with one empty field and opens another at each tab, so empty columns keep their place:
  // 20 tabs give 21 fields. The tests address columns by these indexes, for example 1 for bytes, 8
  // for ratio and 13 for error.
  std::vector<std::string> fields(1);
  for (char byte : line) {
    if (byte == '\t')
      fields.emplace_back();
    else if (byte != '\n')
      fields.back().push_back(byte);
  }
  return fields;
}

// SOI, the given segments, and a baseline frame of 640 x 480 x 3 bytes,
// padded to `length` bytes.
std::string fileWith(JpegBuilder segments, size_t length = 40000,
                     int sof = 0, int precision = 8, int height = 480,
                     int width = 640, int components = 3) {
  // With the defaults the pixels take 640 * 480 * 3 = 921600 bytes, and a file of 40000 bytes
  // gives the ratio 23.04 that the expected lines hold. The frame follows the segments, so a case
  // can vary either without touching the other.
  JpegBuilder file;
  file.soi().raw(segments.bytes()).dqt().sof(sof, precision, height, width,
                                             components);
  return file.dht().sos().padTo(length).bytes();
}

// ---- Whole lines --------------------------------------------------------

TEST(RecordLines, EveryKeyOfReportedFilesAndOfEachErrorKind) {
  // The ratio is the pixels' bytes divided by the file's: 200 * 100 * 1 over 20000 is 1, 2 * 2 * 4
  // over 1000 is 0.016, and a height of 0 gives 0, not null. Files with an error keep every key,
  // with null for what the header would have told.
  struct Case {
    const char* name;
    // The whole file in memory. The one cut in its frame header has 23 bytes: 2 for SOI, 18 for
    // the JFIF segment and 3 for the start of the frame.
    std::string bytes;
    std::string json;
    // The same facts with null written as an empty column, so the number of tabs is the same in
    // each row.
    std::string tsv;
  } cases[] = {
      {"JFIF 1.02 at 72 dpi", fileWith(JpegBuilder().jfif(1, 2, 1, 72, 72)),
       R"({"file":"a.jpg","bytes":40000,"width":640,"height":480,"bits":24,)"
       R"("density":{"x":72,"y":72,"unit":"dpi"},"ratio":23.04,"sof":0,)"
       R"("process":"B","format":"JFIF","version":"1.02","error":null,)"
       R"("message":null,"orientation":null,"display_width":640,"display_height":480,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       "a.jpg\t40000\t640\t480\t24\t72\t72\tdpi\t23.04\t0\tB\tJFIF\t1.02\t\t\t\t640\t480\t\t\t\n"},
      {"Exif at 72.5 x 300 dpi, ratio at full precision",
       fileWith(JpegBuilder().exif(exifTiff(145, 2, 300, 1, 2)), 40001, 2),
       R"({"file":"a.jpg","bytes":40001,"width":640,"height":480,"bits":24,)"
       R"("density":{"x":72.5,"y":300,"unit":"dpi"},)"
       R"("ratio":23.03942401439964,"sof":2,"process":"Ph","format":"Exif",)"
       R"("version":null,"error":null,"message":null,"orientation":null,"display_width":640,"display_height":480,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       "a.jpg\t40001\t640\t480\t24\t72.5\t300\tdpi\t23.03942401439964\t2\t"
       "Ph\tExif\t\t\t\t\t640\t480\t\t\t\n"},
      {"JFIF and JFXX, 8-bit grey, no density",
       fileWith(JpegBuilder().jfif(1, 1, 0, 0, 0).jfxx(), 20000, 1, 8, 100,
                200, 1),
       R"({"file":"a.jpg","bytes":20000,"width":200,"height":100,"bits":8,)"
       R"("density":null,"ratio":1,"sof":1,"process":"Sh","format":"JFXX",)"
       R"("version":"1.01","error":null,"message":null,"orientation":null,"display_width":200,"display_height":100,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       "a.jpg\t20000\t200\t100\t8\t\t\t\t1\t1\tSh\tJFXX\t1.01\t\t\t\t200\t100\t\t\t\n"},
      {"Adobe alone, CMYK lossless arithmetic",
       fileWith(JpegBuilder().app(14, "Adobe", std::string(7, '\0')), 1000, 11,
                8, 2, 2, 4),
       R"({"file":"a.jpg","bytes":1000,"width":2,"height":2,"bits":32,)"
       R"("density":null,"ratio":0.016,"sof":11,"process":"La",)"
       R"("format":"Adobe","version":null,"error":null,"message":null,"orientation":null,"display_width":2,"display_height":2,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       "a.jpg\t1000\t2\t2\t32\t\t\t\t0.016\t11\tLa\tAdobe\t\t\t\t\t2\t2\t\t\t\n"},
      {"no application segment, height left to DNL",
       fileWith(JpegBuilder(), 1000, 0, 8, 0, 640, 3),
       R"({"file":"a.jpg","bytes":1000,"width":640,"height":0,"bits":24,)"
       R"("density":null,"ratio":0,"sof":0,"process":"B","format":null,)"
       R"("version":null,"error":null,"message":null,"orientation":null,"display_width":640,"display_height":0,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       "a.jpg\t1000\t640\t0\t24\t\t\t\t0\t0\tB\t\t\t\t\t\t640\t0\t\t\t\n"},
      {"empty", "",
       R"({"file":"a.jpg","bytes":0,"width":null,"height":null,"bits":null,)"
       R"("density":null,"ratio":null,"sof":null,"process":null,)"
       R"("format":null,"version":null,"error":"empty",)"
       u8R"("message":"空のファイル","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       u8"a.jpg\t0\t\t\t\t\t\t\t\t\t\t\t\tempty\t空のファイル\t\t\t\t\t\t\n"},
      {"not JPEG", "GIF89a",
       R"({"file":"a.jpg","bytes":6,"width":null,"height":null,"bits":null,)"
       R"("density":null,"ratio":null,"sof":null,"process":null,)"
       R"("format":null,"version":null,"error":"not-jpeg",)"
       u8R"("message":"異種ファイル","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       u8"a.jpg\t6\t\t\t\t\t\t\t\t\t\t\t\tnot-jpeg\t異種ファイル\t\t\t\t\t\t\n"},
      {"cut inside its frame header",
       JpegBuilder().soi().jfif().raw(std::string("\xFF\xC0\x00", 3)).bytes(),
       R"({"file":"a.jpg","bytes":23,"width":null,"height":null,"bits":null,)"
       R"("density":null,"ratio":null,"sof":null,"process":null,)"
       R"("format":null,"version":null,"error":"unreadable",)"
       u8R"("message":"読込失敗","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null})" "\n",
       u8"a.jpg\t23\t\t\t\t\t\t\t\t\t\t\t\tunreadable\t読込失敗\t\t\t\t\t\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One record feeds both formats, so a difference between the two lines can come from the
    // writing alone.
    FileRecord record = recordOf(c.bytes);
    EXPECT_EQ(jsonOf(record), c.json);
    EXPECT_EQ(tsvOf(record), c.tsv);
  }
}

TEST(RecordLines, MissingAndInaccessibleFilesHaveNoLength) {
  // The length is not set here, and the line shows null for the bytes: a new record starts without
  // a known length, unlike an empty file, whose length is 0.
  FileRecord missing;
  missing.name = "gone.jpg";
  missing.error = RecordError::missing;
  // The kind of error decides this text; the status passed along is success and does not matter
  // for a file that was not found.
  missing.message = utf8::fileErrorMessage(RecordError::missing, success);
  EXPECT_EQ(jsonOf(missing),
            R"({"file":"gone.jpg","bytes":null,"width":null,"height":null,)"
            R"("bits":null,"density":null,"ratio":null,"sof":null,)"
            R"("process":null,"format":null,"version":null,)"
            u8R"("error":"missing","message":"存在せず","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null})" "\n");
  EXPECT_EQ(tsvOf(missing),
            u8"gone.jpg\t\t\t\t\t\t\t\t\t\t\t\t\tmissing\t存在せず\t\t\t\t\t\t\n");

  FileRecord locked;
  locked.name = "locked.jpg";
  locked.error = RecordError::inaccessible;
  locked.message = utf8::fileErrorMessage(RecordError::inaccessible, success);
  EXPECT_EQ(jsonValue(jsonOf(locked), "error", "message"), "\"inaccessible\"");
  EXPECT_EQ(tsvOf(locked),
            u8"locked.jpg\t\t\t\t\t\t\t\t\t\t\t\t\tinaccessible\tアクセス不能\t\t\t\t\t\t\n");
}

// JSON's one density object becomes three columns here, so its 19 keys make 21 columns. Readers
// that go by position depend on this order, as do the column numbers in the tests below.
TEST(RecordLines, TsvHeaderNamesTheJsonKeysInTheirOrder) {
  RecordSink sink = growingRecordSink();
  appendTsvHeader(&sink);
  EXPECT_EQ(takeSinkText(&sink),
            "file\tbytes\twidth\theight\tbits\tx_density\ty_density\t"
            "density_unit\tratio\tsof\tprocess\tformat\tversion\terror\t"
            "message\torientation\tdisplay_width\tdisplay_height\tcheck\tcheck_offset\ttrailing_bytes\n");
}

// A reported file's facts are there whatever the length: an input without
// one (a pipe), or of length 0, has no ratio.
TEST(RecordLines, RatioNeedsAKnownLengthAboveZero) {
  FileRecord record = recordOf(fileWith(JpegBuilder().jfif()));
  // A length of -1 stands for unknown: the bytes and the ratio both become null, while the facts
  // from the header stay.
  record.length = -1;
  std::string json = jsonOf(record);
  EXPECT_EQ(jsonValue(json, "bytes", "width"), "null");
  EXPECT_EQ(jsonValue(json, "ratio", "sof"), "null");
  EXPECT_EQ(jsonValue(json, "width", "height"), "640");
  EXPECT_EQ(tsvFields(tsvOf(record))[1], "");
  EXPECT_EQ(tsvFields(tsvOf(record))[8], "");
  // Zero is a known length and is written as 0, but it cannot divide the pixels' bytes, so the
  // ratio is null here too.
  record.length = 0;
  EXPECT_EQ(jsonValue(jsonOf(record), "bytes", "width"), "0");
  EXPECT_EQ(jsonValue(jsonOf(record), "ratio", "sof"), "null");
}

// ---- Density ------------------------------------------------------------

TEST(RecordDensity, EachCaseOfTheResolutionColumn) {
  // Density is null when both axes come out as 0, or when the fractions have a zero denominator;
  // one axis of 0 beside a real one is kept. A unit that is absent or unknown becomes null and the
  // numbers stay. Exif fractions are divided out: 145/2 gives 72.5, and 1/3 gives
  // 0.3333333333333333.
  struct Case {
    const char* name;
    JpegBuilder segments;
    std::string json;
    std::vector<std::string> tsv;  // x_density, y_density, density_unit
  } cases[] = {
      {"JFIF densities 0 and 0", JpegBuilder().jfif(1, 2, 1, 0, 0), "null",
       {"", "", ""}},
      {"JFIF 96 dpi on one axis only", JpegBuilder().jfif(1, 2, 1, 0, 96),
       R"({"x":0,"y":96,"unit":"dpi"})", {"0", "96", "dpi"}},
      {"JFIF 300 x 200 dpc", JpegBuilder().jfif(1, 2, 2, 300, 200),
       R"({"x":300,"y":200,"unit":"dpc"})", {"300", "200", "dpc"}},
      {"JFIF square pixels, no unit", JpegBuilder().jfif(1, 2, 0, 1, 1),
       R"({"x":1,"y":1,"unit":null})", {"1", "1", ""}},
      {"JFIF aspect ratio 2:1", JpegBuilder().jfif(1, 2, 0, 2, 1),
       R"({"x":2,"y":1,"unit":null})", {"2", "1", ""}},
      {"JFIF largest density", JpegBuilder().jfif(1, 2, 1, 65535, 40000),
       R"({"x":65535,"y":40000,"unit":"dpi"})", {"65535", "40000", "dpi"}},
      {"Exif 72.5 dpi", JpegBuilder().exif(exifTiff(145, 2, 145, 2, 2)),
       R"({"x":72.5,"y":72.5,"unit":"dpi"})", {"72.5", "72.5", "dpi"}},
      {"Exif thirds per centimetre",
       JpegBuilder().exif(exifTiff(1, 3, 2, 3, 3, true)),
       R"({"x":0.3333333333333333,"y":0.6666666666666666,"unit":"dpc"})",
       {"0.3333333333333333", "0.6666666666666666", "dpc"}},
      {"Exif without a unit", JpegBuilder().exif(exifTiff(300, -1)),
       R"({"x":300,"y":300,"unit":null})", {"300", "300", ""}},
      {"Exif unit of no kind", JpegBuilder().exif(exifTiff(300, 5)),
       R"({"x":300,"y":300,"unit":null})", {"300", "300", ""}},
      {"Exif zero denominators", JpegBuilder().exif(exifTiff(300, 0, 300, 0, 2)),
       "null", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileRecord record = recordOf(fileWith(c.segments));
    // A file that was refused would also show a null density, and the cases that expect null would
    // pass for the wrong reason.
    ASSERT_EQ(record.error, RecordError::none);
    EXPECT_EQ(jsonValue(jsonOf(record), "density", "ratio"), c.json);
    std::vector<std::string> fields = tsvFields(tsvOf(record));
    // Checked with ASSERT because the iterators below reach to the ninth field; with fewer fields
    // they would point past the end.
    ASSERT_EQ(fields.size(), 21u);
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.begin() + 8),
              c.tsv);
  }
}

// JSON has no spelling for them: a density that is not finite is none.
TEST(RecordDensity, ValuesThatAreNotFiniteGiveNoDensity) {
  const double notFinite[] = {std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  for (double value : notFinite) {
    FileRecord record = recordOf(fileWith(JpegBuilder().jfif()));
    record.info.xResolution = value;
    EXPECT_EQ(jsonValue(jsonOf(record), "density", "ratio"), "null");
    // The x value is finite again, so that the second half tests y alone. One bad axis is enough
    // to drop the whole density, the good value included.
    record.info.xResolution = 72;
    record.info.yResolution = value;
    EXPECT_EQ(jsonValue(jsonOf(record), "density", "ratio"), "null");
    std::vector<std::string> fields = tsvFields(tsvOf(record));
    // Joined, the three columns are empty only if each of them is: neither the finite value nor
    // the unit is left over.
    EXPECT_EQ(fields[5] + fields[6] + fields[7], "");
  }
}

// ---- Frames and formats ---------------------------------------------------

TEST(RecordFrames, EachStartOfFrameKindAndItsBits) {
  // Bits are the precision times the components: 12 * 3 is 36, 2 * 3 is 6 and 16 * 1 is 16. The
  // process labels are kept with their JSON quotes, so the tab-separated field gets quotes added
  // before it is compared.
  struct Case {
    int sof;
    const char* process;
    int precision, components, bits;
  } cases[] = {
      {0, "\"B\"", 8, 3, 24},    {1, "\"Sh\"", 12, 3, 36},
      {2, "\"Ph\"", 8, 1, 8},    {3, "\"Lh\"", 16, 1, 16},
      {5, "\"dSh\"", 8, 3, 24},  {6, "\"dPh\"", 8, 3, 24},
      {7, "\"dLh\"", 2, 3, 6},   {9, "\"Sa\"", 8, 4, 32},
      {10, "\"Pa\"", 12, 1, 12}, {11, "\"La\"", 8, 3, 24},
      {13, "\"dSa\"", 8, 3, 24}, {14, "\"dPa\"", 8, 3, 24},
      {15, "\"dLa\"", 8, 3, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sof);
    FileRecord record = recordOf(
        fileWith(JpegBuilder().jfif(), 40000, c.sof, c.precision, 480, 640,
                 c.components));
    ASSERT_EQ(record.error, RecordError::none);
    std::string json = jsonOf(record);
    EXPECT_EQ(jsonValue(json, "sof", "process"), std::to_string(c.sof));
    EXPECT_EQ(jsonValue(json, "process", "format"), c.process);
    EXPECT_EQ(jsonValue(json, "bits", "density"), std::to_string(c.bits));
    std::vector<std::string> fields = tsvFields(tsvOf(record));
    EXPECT_EQ(fields[9], std::to_string(c.sof));
    EXPECT_EQ("\"" + fields[10] + "\"", c.process);
  }
}

// 4, 8 and 12 are no frames, and the scanner never gives them; a record
// that holds one has no process label.
TEST(RecordFrames, IndexWithoutALabelHasNoProcess) {
  for (int sof : {4, 8, 12}) {
    FileRecord record = recordOf(fileWith(JpegBuilder().jfif()));
    // Written straight into the record. The number is still shown as it is, and just the label
    // falls away, to null in JSON and to an empty column in the other format.
    record.info.processType = sof;
    std::string json = jsonOf(record);
    EXPECT_EQ(jsonValue(json, "sof", "process"), std::to_string(sof));
    EXPECT_EQ(jsonValue(json, "process", "format"), "null");
    EXPECT_EQ(tsvFields(tsvOf(record))[10], "");
  }
}

// The identifier is bytes from the file, taken as code page 932: whatever
// they are, the line stays valid UTF-8 and one line.
TEST(RecordFormats, IdentifierBytesBecomeUtf8Text) {
  struct Case {
    const char* name;
    std::string identifier;
    std::string json;
    std::string tsv;
  } cases[] = {
      {"a URL", "http://ns.adobe.com/xap/1.0/", R"("http://ns.adobe.com/xap/1.0/")",
       "http://ns.adobe.com/xap/1.0/"},
      {"a space", "Photoshop 3.0", R"("Photoshop 3.0")", "Photoshop 3.0"},
      {"Shift-JIS text", "\x95\x5C\x8E\xA6", u8"\"表示\"", u8"表示"},
      {"a quote and a backslash", "a\"b\\c", R"("a\"b\\c")", "a\"b\\\\c"},
      {"control bytes", "t\tn\nr\re\x1b" "d\x7f", R"("t\tn\nr\re\u001bd)" "\x7f\"",
       "t\\tn\\nr\\re\x1b" "d\x7f"},
      {"a lead byte without its trail byte", "x\x95", R"("x?")", "x?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The identifier goes into segment APP2, with no JFIF or Exif segment beside it, so it is what
    // the format column has to show.
    FileRecord record = recordOf(fileWith(JpegBuilder().app(2, c.identifier)));
    ASSERT_EQ(record.error, RecordError::none);
    EXPECT_EQ(jsonValue(jsonOf(record), "format", "version"), c.json);
    EXPECT_EQ(tsvFields(tsvOf(record))[11], c.tsv);
  }
}

// The minor number gets at least two digits, so 1 and 2 read 1.02 and stay apart from 1.20; a
// larger one such as 255 is written whole. A major number of 0 gives no version.
TEST(RecordFormats, VersionAsTheVersionColumnShowsIt) {
  struct Case {
    int major, minor;
    const char* json;
  } cases[] = {{1, 2, "\"1.02\""}, {1, 10, "\"1.10\""}, {2, 255, "\"2.255\""},
               {0, 5, "null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    FileRecord record =
        recordOf(fileWith(JpegBuilder().jfif(c.major, c.minor)));
    EXPECT_EQ(jsonValue(jsonOf(record), "version", "error"), c.json);
  }
}

// ---- Orientation ------------------------------------------------------

// The sides as shown: a quarter turn (orientations 5-8) swaps them, the
// stored ones stay where the file gives no orientation or one beyond 1-8.
TEST(RecordOrientation, QuarterTurnsSwapTheDisplayedSides) {
  // Beside the quarter turns, the rows cover upright and half-turned images, where the sides stay,
  // and the values 9 and none, where the orientation is null but the display sides are still
  // given.
  struct Case {
    int tag;  // the value of tag 274; -1: no tag
    const char* json;
    std::vector<std::string> tsv;  // orientation, display_width, display_height
  } cases[] = {
      {6, R"("orientation":6,"display_width":480,"display_height":640)",
       {"6", "480", "640"}},
      {1, R"("orientation":1,"display_width":640,"display_height":480)",
       {"1", "640", "480"}},
      {3, R"("orientation":3,"display_width":640,"display_height":480)",
       {"3", "640", "480"}},
      {5, R"("orientation":5,"display_width":480,"display_height":640)",
       {"5", "480", "640"}},
      {8, R"("orientation":8,"display_width":480,"display_height":640)",
       {"8", "480", "640"}},
      {9, R"("orientation":null,"display_width":640,"display_height":480)",
       {"", "640", "480"}},
      {-1, R"("orientation":null,"display_width":640,"display_height":480)",
       {"", "640", "480"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The builder's flag is true for even tags and false for odd ones, so the cases between them
    // run with both of its settings.
    TiffBuilder tiff(c.tag % 2 == 0);
    tiff.rationalEntry(282, 72, 1).rationalEntry(283, 72, 1).shortEntry(296, 2);
    // Without this check -1 would be cast to 65535 and stored as a real entry, and the case of a
    // file without the tag would be lost.
    if (c.tag >= 0) tiff.shortEntry(274, static_cast<uint16_t>(c.tag));
    FileRecord record = recordOf(fileWith(JpegBuilder().exif(tiff.build())));
    ASSERT_EQ(record.error, RecordError::none);
    std::string json = jsonOf(record);
    // Searched together with the keys before and after, so the place of the three keys in the line
    // is checked along with their values.
    EXPECT_NE(json.find(R"("message":null,)" + std::string(c.json) +
                        R"(,"check":null,)"),
              std::string::npos)
        << json;
    // The stored sides must stay 640 x 480 in every case; the swap belongs to the display keys
    // alone.
    EXPECT_NE(json.find(R"("width":640,"height":480,)"), std::string::npos);
    std::vector<std::string> fields = tsvFields(tsvOf(record));
    ASSERT_EQ(fields.size(), 21u);
    // Fields 15 to 17 are the orientation and the two display sides; the end iterator is one past
    // them.
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 15, fields.begin() + 18),
              c.tsv);
  }
}

// A record with an error shows nothing of the image, whatever was read.
TEST(RecordOrientation, NullForARecordWithAnError) {
  FileRecord record = recordOf("GIF89a");
  // Put in by hand after the failed scan: the error has to suppress the values at writing time,
  // even where the record holds some.
  record.info.orientation = 6;
  record.info.width = 640;
  // Asking up to "check" returns three values at once, with the two display keys still inside the
  // text.
  EXPECT_EQ(jsonValue(jsonOf(record), "orientation", "check"),
            R"(null,"display_width":null,"display_height":null)");
}

// ---- Names ----------------------------------------------------------------

TEST(RecordNames, HostileNamesStayOneValidLine) {
  // Names are taken as UTF-8, unlike format identifiers. Each byte that belongs to no valid
  // character becomes its own U+FFFD: two for a character cut short, three for a surrogate. In the
  // Shift-JIS name the first byte is replaced and the second, 0x5C, is then an ordinary backslash
  // that gets escaped.
  struct Case {
    const char* name;
    std::string file;
    std::string json;       // the value of "file" and anything after it
    std::string tsv;        // the first field
  } cases[] = {
      {"a space", "my photo.jpg", R"("my photo.jpg")", "my photo.jpg"},
      {"a tab", "a\tb.jpg", R"("a\tb.jpg")", "a\\tb.jpg"},
      {"a line feed and a carriage return", "a\nb\rc.jpg", R"("a\nb\rc.jpg")",
       "a\\nb\\rc.jpg"},
      {"a quote", "say \"cheese\".jpg", R"("say \"cheese\".jpg")",
       "say \"cheese\".jpg"},
      {"a backslash", "a\\b.jpg", R"("a\\b.jpg")", "a\\\\b.jpg"},
      {"an escape byte", "\x1b[2J.jpg", R"("\u001b[2J.jpg")", "\x1b[2J.jpg"},
      {"a backspace and a form feed", "a\bb\fc.jpg", R"("a\u0008b\u000cc.jpg")",
       "a\bb\fc.jpg"},
      {"Japanese", u8"写真/夏.jpg", u8"\"写真/夏.jpg\"", u8"写真/夏.jpg"},
      {"an emoji", u8"😀.jpg", u8"\"😀.jpg\"", u8"😀.jpg"},
      {"an invalid byte", "caf\xE9.jpg",
       u8"\"caf\uFFFD.jpg\"", u8"caf\uFFFD.jpg"},
      {"a Shift-JIS name", "\x95\x5C.jpg", u8"\"\uFFFD\\\\.jpg\"",
       u8"\uFFFD\\\\.jpg"},
      {"a character cut short", "\xE5\x86.jpg", u8"\"\uFFFD\uFFFD.jpg\"",
       u8"\uFFFD\uFFFD.jpg"},
      {"an overlong slash", "\xC0\xAF.jpg", u8"\"\uFFFD\uFFFD.jpg\"",
       u8"\uFFFD\uFFFD.jpg"},
      {"a surrogate", "\xED\xA0\x80.jpg", u8"\"\uFFFD\uFFFD\uFFFD.jpg\"",
       u8"\uFFFD\uFFFD\uFFFD.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileRecord record =
        recordOf(fileWith(JpegBuilder().jfif()), c.file.c_str());
    std::string json = jsonOf(record);
    EXPECT_EQ(json.substr(0, 8), "{\"file\":");
    EXPECT_EQ(jsonValue(json, "file", "bytes"), c.json);
    // The one line feed is the line's own end, so a name that holds one cannot split the record in
    // two.
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    std::string tsv = tsvOf(record);
    EXPECT_EQ(tsvFields(tsv)[0], c.tsv);
    // A tab in the name must not open a further column, which would shift everything behind it.
    EXPECT_EQ(tsvFields(tsv).size(), 21u);
    EXPECT_EQ(tsv.find('\n'), tsv.size() - 1);
  }
}

// A script can open the file by the bytes of its name.
TEST(RecordNames, NameThatIsNoUtf8GetsItsBytesAtTheEnd) {
  // JSON shows U+FFFD for the byte 0xE9, from which the name cannot be recovered. The extra key
  // spells all bytes of the name in lower-case hex, two digits each: 63 61 66 for "caf", then e9.
  FileRecord record = recordOf(fileWith(JpegBuilder().jfif()), "caf\xE9.jpg");
  std::string json = jsonOf(record);
  const std::string end = R"("message":null,"orientation":null,"display_width":640,"display_height":480,"check":null,"check_offset":null,"trailing_bytes":null,"file_bytes":"636166e92e6a7067"})" "\n";
  // Without this check a shorter line would make the unsigned subtraction below wrap, and substr
  // would throw instead of the test failing cleanly.
  ASSERT_GE(json.size(), end.size());
  EXPECT_EQ(json.substr(json.size() - end.size()), end);

  for (const char* text : {"plain.jpg", u8"写真 😀.jpg", "a\tb"}) {
    SCOPED_TRACE(text);
    // Valid names get no extra key, whether they hold four-byte characters or a tab: needing an
    // escape is not the same as not being UTF-8.
    record.name = text;
    EXPECT_EQ(jsonOf(record).find("file_bytes"), std::string::npos);
  }
  // The brace in the expected text shows that the key is the last of the object.
  record.name = "\xFF";
  EXPECT_NE(jsonOf(record).find(R"("file_bytes":"ff"})"), std::string::npos);
}

// ---- Errors and messages ----------------------------------------------------

TEST(RecordErrors, StatusCodesMapToTheErrorKinds) {
  // Every status without a kind of its own counts as unreadable, including -1. Scripts see the
  // keys in the third column, so they may not change when the kinds are renamed.
  struct Case {
    ScanStatus status;
    RecordError error;
    const char* key;
  } cases[] = {
      {success, RecordError::none, nullptr},
      {readFailure, RecordError::unreadable, "unreadable"},
      {emptyFile, RecordError::empty, "empty"},
      {foreignFile, RecordError::notJpeg, "not-jpeg"},
      {badData, RecordError::unreadable, "unreadable"},
      {state10, RecordError::unreadable, "unreadable"},
      {-1, RecordError::unreadable, "unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(fileErrorOf(c.status), c.error);
    // No error has no key, and the null is turned into a text on both sides because a std::string
    // cannot be built from a null pointer.
    const char* key = fileErrorKey(c.error);
    EXPECT_EQ(key == nullptr ? std::string("(null)") : std::string(key),
              c.key == nullptr ? std::string("(null)") : std::string(c.key));
  }
  // These two come from no status in the table; they depend on whether the file was found and
  // opened, as fillRecord judges it below.
  EXPECT_STREQ(fileErrorKey(RecordError::missing), "missing");
  EXPECT_STREQ(fileErrorKey(RecordError::inaccessible), "inaccessible");
}

// The message is the warning text of the report's line, whatever status
// an inspection ends with.
TEST(RecordErrors, MessagesAreTheReportsWarningTexts) {
  EXPECT_EQ(fileErrorMessage(RecordError::none, success), nullptr);
  EXPECT_EQ(utf8::fileErrorMessage(RecordError::none, success), nullptr);
  // For an unreadable file the text follows the status and not the kind, so several statuses that
  // share this kind can still differ in their message.
  EXPECT_STREQ(fileErrorMessage(RecordError::unreadable, badData),
               statusMessage(badData));
  FileRecord record;
  record.name = "x";
  record.error = RecordError::unreadable;
  // A status that is not defined still gets a text, so a record with an error does not end up with
  // a null message.
  record.message = utf8::fileErrorMessage(record.error, -7);
  const std::string end = u8R"("message":"未定義状態","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null})" "\n";
  std::string json = jsonOf(record);
  ASSERT_GE(json.size(), end.size());
  EXPECT_EQ(json.substr(json.size() - end.size()), end);

  TempDir dir;
  // The settings are a global that other tests change. This test uses no fixture that resets them,
  // so it does so itself before the report's line is made.
  settings = Settings{};
  resultPagerStart(false, 1);
  std::string missing = dir.file("missing.jpg");
  CapturedOutput out;
  processArgument(argumentOf(missing), 0);
  // The report writes code page 932, so the plain fileErrorMessage is the one to compare with, not
  // its UTF-8 counterpart.
  EXPECT_EQ(out.text(),
            missing + ":" + fileErrorMessage(RecordError::missing, success) + "\n");
}

// ---- From an argument to its record ---------------------------------------

// Windows names are UTF-16; what no UTF-8 spells keeps its bytes for
// file_bytes.  wchar_t holds one UTF-16 unit here on every platform.
TEST(RecordOfArgument, Utf16NamesInUtf8) {
  // A pair is joined into one character: D83D and DE00 give U+1F600, four bytes in UTF-8. A
  // surrogate without its partner is written as if it were a character, in three bytes: D83D
  // becomes ED A0 BD. That is no valid UTF-8, which is how such a name later gets its file_bytes.
  struct Case {
    const char* name;
    std::vector<uint32_t> units;
    std::string utf8;
  } cases[] = {
      {"ASCII", {'a', '.', 'j', 'p', 'g'}, "a.jpg"},
      {"Japanese", {0x5199, 0x771F}, u8"写真"},
      {"an emoji as a surrogate pair", {0xD83D, 0xDE00, 'x'}, u8"😀x"},
      {"a high surrogate alone", {'a', 0xD83D, 'b'}, "a\xED\xA0\xBD" "b"},
      {"a low surrogate alone", {0xDE00}, "\xED\xB8\x80"},
      {"a high surrogate at the end", {'a', 0xD800}, "a\xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring wide;
    for (uint32_t unit : c.units) wide.push_back(static_cast<wchar_t>(unit));
    FileRecord record;
    setRecordName(&record, wide.c_str());
    // Filled beforehand to show that the function replaces the text and does not append to it.
    std::string utf8 = "left from before";
    utf8OfRecordName(record, &utf8);
    EXPECT_EQ(utf8, c.utf8);
  }
  FileRecord record;
  // The lone unit DC00 becomes ED B0 80, and the JSON line spells exactly these bytes in hex.
  std::wstring lowAlone(1, static_cast<wchar_t>(0xDC00));
  setRecordName(&record, lowAlone.c_str());
  EXPECT_NE(jsonOf(record).find(R"("file_bytes":"edb080"})"), std::string::npos);
  std::string bytes = "left from before";
  // A name given in bytes is passed on unchanged, valid or not; replacing bad bytes is left to the
  // writing of the line.
  setRecordName(&record, "caf\xE9");
  utf8OfRecordName(record, &bytes);
  EXPECT_EQ(bytes, "caf\xE9");
}

// The order of judgement matters: a missing file and one that could not be opened carry the same
// status, readFailure, as one cut short. Attributes of -1 therefore decide first, then whether it
// was opened, and the status last.
TEST(RecordOfArgument, WhatTheReadingFoundGivesTheErrorAndTheLength) {
  struct Case {
    const char* name;
    int32_t attributes;
    bool opened;
    ScanStatus status;
    // Not a number where the length is unknown, as for a pipe. The record holds an integer, so
    // this has to become -1 before any conversion, which is undefined for such a value.
    double length;
    RecordError error;
    int64_t recordLength;
  } cases[] = {
      {"reported", 0x20, true, success, 40000, RecordError::none, 40000},
      {"reported from a pipe", 0x20, true, success, NAN, RecordError::none, -1},
      {"missing", -1, false, readFailure, NAN, RecordError::missing, -1},
      {"not opened", 0x20, false, readFailure, NAN, RecordError::inaccessible, -1},
      {"empty", 0x20, true, emptyFile, 0, RecordError::empty, 0},
      {"not JPEG", 0x20, true, foreignFile, 6, RecordError::notJpeg, 6},
      {"cut short", 0x20, true, readFailure, 23, RecordError::unreadable, 23},
  };
  Argument argument = argumentOf("photo.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InspectedArgument file;
    file.attributes = c.attributes;
    file.opened = c.opened;
    file.status = c.status;
    file.length = c.length;
    // Set in every case, errors included. The record takes the facts over whatever the outcome,
    // and hiding them is left to the functions that write the lines.
    file.info.width = 640;
    FileRecord record;
    fillRecord(argument, file, &record);
    std::string name;
    utf8OfRecordName(record, &name);
    EXPECT_EQ(name, "photo.jpg");
    EXPECT_EQ(record.error, c.error);
    EXPECT_EQ(record.length, c.recordLength);
    const char* message = utf8::fileErrorMessage(c.error, c.status);
    EXPECT_EQ(record.message == nullptr ? "(null)" : record.message,
              message == nullptr ? "(null)" : message);
    EXPECT_EQ(record.info.width, 640);
  }
}

// A path of ASCII characters as both formats write it: on Windows its
// separators are backslashes.
std::string escaped(const std::string& path) {
  std::string text;
  for (char byte : path) {
    // Both formats double a backslash, so one helper serves the expected text of either.
    if (byte == '\\') text.push_back('\\');
    text.push_back(byte);
  }
  return text;
}

// Read and written as the record pass does it, one argument at a time.
class RecordPassTest : public ::testing::Test {
 protected:
  // Tests here switch on the structure check or turn flags off; without the reset the next one
  // would run with those settings.
  void SetUp() override { settings = Settings{}; }
  // Inside the fixture's tests this name hides the helper of the same name that builds a record
  // from bytes in memory. This one takes the path of a real file, or an option, and returns what
  // was printed for it, with the pass's result through the pointer.
  std::string recordOf(const std::string& text, RecordFormat format,
                       int* result) {
    Argument argument = argumentOf(text);
    InspectedArgument file;
    inspectForRecord(argument, &file);
    CapturedOutput out;
    RecordSink line = growingRecordSink();
    *result = writeRecord(argument, format, file, nullptr, &line);
    // writeRecord passes a null for the line built ahead, so the text is made in this sink,
    // printed and cleared. An empty sink can still own its buffer, which is why it is released
    // next.
    EXPECT_EQ(line.length, 0u);
    releaseRecordSink(&line);
    return out.text();
  }
  TempDir dir;
};

// The result is 0 for a file that was reported and 1 for one with an error; the record is printed
// in both cases.
TEST_F(RecordPassTest, EveryFileArgumentGivesOneRecord) {
  std::string photo =
      dir.write("photo.jpg", fileWith(JpegBuilder().jfif(1, 2, 1, 72, 72)));
  std::string empty = dir.write("empty.jpg", "");
  std::string missing = dir.file("missing.jpg");
  int result = -1;
  EXPECT_EQ(recordOf(photo, RecordFormat::json, &result),
            "{\"file\":\"" + escaped(photo) +
                R"(","bytes":40000,"width":640,"height":480,"bits":24,)"
                R"("density":{"x":72,"y":72,"unit":"dpi"},"ratio":23.04,)"
                R"("sof":0,"process":"B","format":"JFIF","version":"1.02",)"
                R"("error":null,"message":null,"orientation":null,"display_width":640,"display_height":480,"check":null,"check_offset":null,"trailing_bytes":null})" "\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(recordOf(empty, RecordFormat::tsv, &result),
            escaped(empty) + u8"\t0\t\t\t\t\t\t\t\t\t\t\t\tempty\t空のファイル\t\t\t\t\t\t\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(recordOf(missing, RecordFormat::tsv, &result),
            escaped(missing) + u8"\t\t\t\t\t\t\t\t\t\t\t\t\tmissing\t存在せず\t\t\t\t\t\t\n");
  EXPECT_EQ(result, 1);
}

// With --check every file is read to its end: its outcome, where the
// first defect lies and what follows EOI; a file that fails the check keeps
// its facts and counts as not reported.
TEST_F(RecordPassTest, CheckedFilesGiveTheOutcomeAndFailWhenNotComplete) {
  settings.checkStructure = true;
  // 5000 bytes that end with EOI, so that each case can cut, extend or split it at a known offset.
  std::string whole = fileWith(JpegBuilder().jfif(), 5000);
  struct Case {
    const char* name;
    std::string bytes;
    // The offset is where the data stops being sound: 4000 for a file cut there, 3000 for an SOI
    // put in there. Bytes after EOI are counted as trailing and are no defect, as the 300 of a
    // second image show. They are null when EOI was not reached in good order.
    std::string checkKeys;
    int result;
  } cases[] = {
      {"complete", whole,
       R"("check":"complete","check_offset":null,"trailing_bytes":0})", 0},
      {"more images behind EOI", whole + whole.substr(0, 300),
       R"("check":"complete","check_offset":null,"trailing_bytes":300})", 0},
      {"cut in its scan data", whole.substr(0, 4000),
       R"("check":"truncated","check_offset":4000,"trailing_bytes":null})", 1},
      {"a stray SOI in its scan data",
       whole.substr(0, 3000) + "\xFF\xD8" + whole.substr(3000),
       R"("check":"damaged","check_offset":3000,"trailing_bytes":null})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round writes the same name again, so the cases differ in their bytes alone.
    std::string path = dir.write("checked.jpg", c.bytes);
    int result = -1;
    std::string record = recordOf(path, RecordFormat::json, &result);
    EXPECT_NE(record.find(R"("width":640,"height":480)"), std::string::npos);
    // A failed check leaves error and message null, as the header was read well. The outcome shows
    // in the check keys and in the result of 1, so a script cannot rely on the error key by
    // itself.
    EXPECT_NE(record.find(R"("error":null,"message":null,"orientation":null,)"
                          R"("display_width":640,"display_height":480,)" + c.checkKeys),
              std::string::npos)
        << record;
    EXPECT_EQ(result, c.result);
  }
  // A file whose header cannot be read has no outcome.
  std::string text = dir.write("text.jpg", "GIF89a");
  int result = -1;
  std::string record = recordOf(text, RecordFormat::tsv, &result);
  EXPECT_NE(record.find(u8"not-jpeg\t異種ファイル\t\t\t\t\t\t\n"),
            std::string::npos);
  EXPECT_EQ(result, 1);
  std::string cut = dir.write("cut.jpg", whole.substr(0, 4000));
  // The same cut file as tab-separated text: the display sides are there, then outcome and offset,
  // and an empty last column for the trailing bytes.
  EXPECT_NE(recordOf(cut, RecordFormat::tsv, &result).find(
                "\t640\t480\ttruncated\t4000\t\n"),
            std::string::npos);
}

// The warning flags and the field flags govern the report alone.
TEST_F(RecordPassTest, WarningAndFieldFlagsChangeNothing) {
  std::string photo = dir.write("photo.jpg", fileWith(JpegBuilder().jfif()));
  std::string text = dir.write("text.jpg", "GIF89a");
  int result = -1;
  // Both records are taken with the default settings first; they are what the later ones are
  // compared with.
  std::string photoRecord = recordOf(photo, RecordFormat::json, &result);
  std::string textRecord = recordOf(text, RecordFormat::json, &result);
  settings.warnDifferent = false;
  settings.warnError = false;
  settings.showSize = settings.showResolution = settings.showFraction = false;
  settings.showVersion = settings.showName = false;
  settings.sizeOnly = true;
  EXPECT_EQ(recordOf(photo, RecordFormat::json, &result), photoRecord);
  EXPECT_EQ(recordOf(text, RecordFormat::json, &result), textRecord);
  // With warnings off the file still counts as failed: the flags change neither the line nor the
  // result.
  EXPECT_EQ(result, 1);
  EXPECT_NE(textRecord.find(R"("error":"not-jpeg")"), std::string::npos);
}

// The reading threads build, each in its fixed room, every line that
// converts no text (a Shift-JIS format name); the rest, and only those,
// wait for the thread that writes the records, which builds the same
// bytes.
TEST_F(RecordPassTest, LinesThatConvertNoTextAreBuiltOnAnyThread) {
  // What matters is whether the format name needs code page 932 conversion. A message in Japanese
  // does not, since its UTF-8 text exists already.
  struct Case {
    const char* name;
    std::string bytes;
    bool anyThread;
    int result;
  } cases[] = {
      {"JFIF", fileWith(JpegBuilder().jfif()), true, 0},
      {"a URL as the format", fileWith(JpegBuilder().app(1, "http://ns.x/")),
       true, 0},
      {"a Shift-JIS format", fileWith(JpegBuilder().app(2, "\x95\x5C")), false,
       0},
      {"not JPEG: a Japanese message, in UTF-8 already", "GIF89a", true, 1},
  };
  for (const Case& c : cases) {
    for (RecordFormat format : {RecordFormat::json, RecordFormat::tsv}) {
      SCOPED_TRACE(std::string(c.name) +
                   (format == RecordFormat::json ? " as JSON" : " as TSV"));
      Argument argument = argumentOf(dir.write("a.jpg", c.bytes));
      InspectedArgument file;
      inspectForRecord(argument, &file);
      FileRecord record;
      fillRecord(argument, file, &record);
      EXPECT_EQ(recordNeedsConversion(record), !c.anyThread);
      // Built with false, which allows conversion: this is the full line that the other ways are
      // measured against.
      RecordSink whole = growingRecordSink();
      buildRecordLine(argument, format, file, false, &whole);
      std::string wholeText(whole.bytes, whole.length);
      EXPECT_EQ(wholeText,
                format == RecordFormat::json ? jsonOf(record) : tsvOf(record));

      // The room holds 16 bytes of old text and the sink says so. Building has to start over from
      // the front, or the line would come out behind these leftovers.
      char room[1024] = "left from before";
      RecordSink ahead = fixedRecordSink(room, sizeof room);
      ahead.length = 16;
      buildRecordLine(argument, format, file, true, &ahead);
      // Being full also serves as the sign for a line that may not be built here: with true, a
      // record that needs conversion is declined even though 1024 bytes would hold it.
      EXPECT_EQ(ahead.full, !c.anyThread);
      if (c.anyThread) {
        EXPECT_EQ(std::string(ahead.bytes, ahead.length), wholeText);
      }
      CapturedOutput out;
      // Takes the line built ahead if it is complete and otherwise builds it again in the growing
      // sink. That sink still holds the line from above, so the single copy in the output shows
      // that the old text is dropped first.
      EXPECT_EQ(writeRecord(argument, format, file, &ahead, &whole), c.result);
      EXPECT_EQ(out.text(), wholeText);
      EXPECT_EQ(ahead.length, 0u);
      // Both the length and the mark are reset, so a reading thread can use the same room for its
      // next file.
      EXPECT_FALSE(ahead.full);
      EXPECT_EQ(whole.length, 0u);
      releaseRecordSink(&whole);
    }
  }
}

// A line that does not fit its room is not cut: the room is marked full
// and the line is built whole where it is written.  The room is exactly
// its capacity, so that a write past it shows under the sanitizers.
TEST_F(RecordPassTest, LinesLongerThanTheirRoomAreBuiltWhereWritten) {
  Argument argument =
      argumentOf(dir.write("photo.jpg", fileWith(JpegBuilder().jfif())));
  InspectedArgument file;
  inspectForRecord(argument, &file);
  RecordSink whole = growingRecordSink();
  buildRecordLine(argument, RecordFormat::json, file, false, &whole);
  std::string wholeText(whole.bytes, whole.length);
  // Makes sure that a room of 10 bytes really is too small, and that taking 1 from the size cannot
  // wrap around.
  ASSERT_GT(wholeText.size(), 10u);
  for (size_t capacity :
       {wholeText.size() + 1, wholeText.size(), wholeText.size() - 1,
        size_t{10}, size_t{0}}) {
    SCOPED_TRACE(capacity);
    // Allocated at the exact size, and a size of 0 is allowed for new. An array with spare bytes
    // would hide a write past the capacity.
    std::unique_ptr<char[]> room(new char[capacity]);
    RecordSink ahead = fixedRecordSink(room.get(), capacity);
    buildRecordLine(argument, RecordFormat::json, file, true, &ahead);
    // The line needs no terminating null, so a room of exactly its length is enough and one byte
    // less is not.
    bool fits = capacity >= wholeText.size();
    EXPECT_EQ(ahead.full, !fits);
    if (fits) {
      EXPECT_EQ(std::string(ahead.bytes, ahead.length), wholeText);
    }
    CapturedOutput out;
    // The output is the same for each capacity: the caller does not see which of the two sinks the
    // line came from. The growing sink is emptied by each call and serves all rounds.
    EXPECT_EQ(writeRecord(argument, RecordFormat::json, file, &ahead, &whole),
              0);
    EXPECT_EQ(out.text(), wholeText);
  }
  releaseRecordSink(&whole);
}

// A growing sink doubles from its first room on, keeping what it holds.
TEST(RecordSinks, GrowingSinkKeepsEveryByteAcrossItsGrowth) {
  RecordSink sink = growingRecordSink();
  std::string expected;
  // Pieces of uneven length, 8890 bytes in all, so that the growth falls inside the sequence at
  // varying places; a lost or doubled byte would show in the comparison.
  for (int piece = 0; piece < 2000; ++piece) {
    std::string text = std::to_string(piece) + (piece % 7 == 0 ? "\n" : ",");
    appendToSink(&sink, text.data(), text.size());
    expected += text;
  }
  EXPECT_FALSE(sink.full);
  EXPECT_GE(sink.capacity, sink.length);
  EXPECT_EQ(takeSinkText(&sink), expected);
  // The buffer is gone, but the sink still counts as a growing one and can take the next line.
  EXPECT_EQ(sink.bytes, nullptr);
  EXPECT_TRUE(sink.grows);
}

// A fixed sink takes nothing once a text did not fit, so that a line is
// whole or marked full, never cut.
TEST(RecordSinks, FixedSinkStopsAtTheFirstTextThatDoesNotFit) {
  char room[8];
  RecordSink sink = fixedRecordSink(room, sizeof room);
  appendToSink(&sink, "abcde");
  // Five and three bytes fill the room exactly, and that is not yet full: the mark means that a
  // text was refused, not that no space is left.
  appendToSink(&sink, "fgh");
  EXPECT_FALSE(sink.full);
  EXPECT_EQ(std::string(sink.bytes, sink.length), "abcdefgh");
  appendToSink(&sink, 'i');
  // The refused byte leaves the eight before it untouched, and the length does not move.
  EXPECT_TRUE(sink.full);
  EXPECT_EQ(sink.length, 8u);
  clearRecordSink(&sink);
  // Nine bytes for a room of eight: none of them is taken, instead of the first eight.
  appendToSink(&sink, "abcdefghi");
  EXPECT_TRUE(sink.full);
  EXPECT_EQ(sink.length, 0u);
  // One byte would fit now, but the mark holds it back. Otherwise a line could miss a piece in its
  // middle and still look whole.
  appendToSink(&sink, "a");
  EXPECT_EQ(sink.length, 0u);
}

// A folder a walk could not read and an empty name of a list are judged
// before the pass; their records say it in the words of the report's line.
TEST_F(RecordPassTest, NamesJudgedBeforeThePassHaveTheReportsWords) {
  struct Case {
    ArgumentNote note;
    std::string text;
    RecordError error;
  } cases[] = {
      {ArgumentNote::unreadableDirectory, dir.makeDirectory("locked"),
       RecordError::inaccessible},
      {ArgumentNote::emptyName, "", RecordError::missing},
  };
  resultPagerStart(false, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Argument argument = argumentOf(c.text);
    // The note outweighs what the file system says: the folder made here exists and can be read,
    // yet it is recorded as inaccessible because the walk is taken to have failed on it.
    argument.note = c.note;
    InspectedArgument file;
    inspectForRecord(argument, &file);
    FileRecord record;
    fillRecord(argument, file, &record);
    EXPECT_EQ(record.error, c.error);
    EXPECT_EQ(record.length, -1);
    // The message is appended to a string below, which a null pointer does not allow, so the test
    // has to stop here.
    ASSERT_NE(record.message, nullptr);
    CapturedOutput out;
    printNote(argument, 0);
    // printNote writes code page 932 and the record holds UTF-8, so the report's line is converted
    // before the two are compared.
    EXPECT_EQ(utf8Of(out.text()), c.text + ":" + record.message + "\n");
    // Drops the report's line, so that the fields checked at the end come from the record alone.
    out.clear();
    RecordSink line = growingRecordSink();
    EXPECT_EQ(writeRecord(argument, RecordFormat::tsv, file, nullptr, &line),
              1);
    releaseRecordSink(&line);
    EXPECT_EQ(tsvFields(out.text())[13], fileErrorKey(c.error));
  }
}

TEST_F(RecordPassTest, OptionsAndDirectoriesArePassedOver) {
  // Named like a picture on purpose: it is passed over for being a directory, whatever its ending.
  std::string folder = dir.makeDirectory("folder.jpg");
  for (const std::string& text : {std::string("/p"), folder}) {
    SCOPED_TRACE(text);
    // Starts at a value that is not expected, so the check below proves that the pass set it.
    int result = -1;
    EXPECT_EQ(recordOf(text, RecordFormat::json, &result), "");
    EXPECT_EQ(result, argumentSkipped);
  }
}

// ---- Numbers --------------------------------------------------------------

TEST(RecordNumbers, ShortestTextThatReadsBackTheSameDouble) {
  // As few digits as still name the same double: 0.1 needs one, 1.0 / 3 sixteen. Whole numbers
  // stay plain up to 2^53 and take an exponent beyond it. 9007199254740993 has no double of its
  // own and is rounded to 2^53 before the function sees it. Small values change between 1e-7,
  // still plain, and 1.5e-8. The last two rows are the smallest and largest positive doubles.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {72, "72"},
      {72.5, "72.5"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1, "0.1"},
      {0, "0"},
      {-0.0, "-0"},
      {-2.5, "-2.5"},
      {100000, "100000"},
      {921600.0 / 40001, "23.03942401439964"},
      {4294967295.0, "4294967295"},
      {9007199254740993.0, "9007199254740992"},  // 2^53, the last plain
      {9007199254740994.0, "9.007199254740994e+15"},
      {18446744073709551616.0, "1.8446744073709552e+19"},  // 2^64
      {-18446744073709551616.0, "-1.8446744073709552e+19"},
      {123456789012345683968.0, "1.2345678901234568e+20"},
      {1e20, "1e+20"},
      {1e21, "1e+21"},
      {1e-7, "0.0000001"},
      {1.5e-8, "1.5e-08"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    appendShortestReal(&text, c.value);
    EXPECT_EQ(text, c.text);
    // Reading the text back has to give the very same double, without tolerance. The sign of -0 is
    // covered by the text comparison above, since 0 and -0 compare equal.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value);
  }
}

}  // namespace
