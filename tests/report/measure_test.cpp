/*
 * Builds small JPEG files of chosen dimensions, density and length, runs them through the
 * measuring pass and checks the column widths it leaves. The fixture's measure writes each Frame
 * to a temporary directory, hands its path to measureArgument and calls finishColumnWidths after
 * the last one. Widths gather in the global columnWidths under the global settings, so a test sets
 * its options after SetUp and clears the widths before measuring afresh. Other tests call the
 * measuring functions directly, for failed files, skipped arguments and the limits of the
 * compression columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"
#include "report/report.h"
#include "settings/settings.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"
#include "support/temp_files.h"

namespace {

// The defaults stand for 640 x 480 x 3 = 921600 raw bytes in a file of 40000, a ratio of about
// 23.04 and a change of -95.66 percent.
struct Frame {
  int precision = 8, components = 3, height = 480, width = 640;
  int units = 1, x = 72, y = 72;
  size_t length = 40000;
  int sof = 0;
};

std::string fileOf(const Frame& f) {
  JpegBuilder b;
  b.soi().jfif(1, 2, f.units, f.x, f.y).dqt();
  b.sof(f.sof, f.precision, f.height, f.width, f.components).sos();
  // Padding comes last, so that length is the size of the whole file, headers included; the
  // compression columns compare that size with the raw one.
  return b.padTo(f.length).bytes();
}

class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    columnWidths = ColumnWidths{};
  }
  // Measures the files in order, then finishes the widths.
  int32_t measure(const std::vector<Frame>& frames) {
    int32_t nameWidth = 0;
    int index = 0;
    for (const Frame& f : frames) {
      std::string path = dir.write("f" + std::to_string(index++) + ".jpg", fileOf(f));
      EXPECT_EQ(measureArgument(argumentOf(path), &nameWidth), 0);
    }
    // Must follow the loop: bits and colours are settled from the largest bits per pixel among all
    // the files.
    finishColumnWidths();
    return nameWidth;
  }
  TempDir dir;
};

TEST_F(MeasureTest, WorkedExampleWidths) {
  Frame photo;
  Frame scan;
  scan.components = 1;
  scan.height = 768;
  scan.width = 1024;
  scan.x = scan.y = 300;
  scan.length = 100000;
  scan.sof = 2;
  measure({photo, scan});
  // The larger need of the two files decides a width. Colours and percent stay 0 because their
  // columns are not switched on here.
  const ColumnWidths& w = columnWidths;
  EXPECT_EQ(w.sizeWidth, 9u);
  EXPECT_EQ(w.bitsWidth, 6u);
  EXPECT_EQ(w.colorsWidth, 0u);
  EXPECT_EQ(w.resolutionWidth, 7u);
  EXPECT_EQ(w.fractionWidth, 7u);
  EXPECT_EQ(w.percentWidth, 0u);
  EXPECT_EQ(w.typeWidth, 3u);
}

TEST_F(MeasureTest, ColoursAndBitsFromTheLargestBitsPerPixel) {
  settings.showColors = true;
  Frame grey;
  grey.components = 1;
  Frame colour;
  measure({grey, colour});
  EXPECT_EQ(columnWidths.colorsWidth, 9u);
  EXPECT_EQ(columnWidths.bitsWidth, 6u);

  // Widths only grow from file to file, so without this reset the 24-bit result would hide the
  // narrower one of the grey file.
  columnWidths = ColumnWidths{};
  measure({grey});
  EXPECT_EQ(columnWidths.colorsWidth, 6u);
  EXPECT_EQ(columnWidths.bitsWidth, 5u);

  columnWidths = ColumnWidths{};
  Frame twelveBit;
  twelveBit.precision = 12;
  measure({twelveBit});  // 36 bits
  EXPECT_EQ(columnWidths.bitsWidth, 6u);
}

TEST_F(MeasureTest, ResolutionWidths) {
  // Equal densities need less room than unequal ones: 28 by 28 takes 6, 72 by 96 takes 9. With
  // units 0 the pair is a bare aspect ratio: 1 to 1 takes no width, 2 to 3 takes 4.
  struct Case {
    int units, x, y;
    uint32_t width;
  } cases[] = {{1, 72, 96, 9}, {0, 1, 1, 0}, {0, 2, 3, 4}, {2, 28, 28, 6}};
  for (const Case& c : cases) {
    columnWidths = ColumnWidths{};
    Frame f;
    f.units = c.units;
    f.x = c.x;
    f.y = c.y;
    measure({f});
    EXPECT_EQ(columnWidths.resolutionWidth, c.width) << c.x << "x" << c.y;
  }
}

TEST_F(MeasureTest, FractionStopsBeingMeasuredAtEightBytes) {
  Frame big;  // 921600 / 6136 = 150.2
  big.length = 6136;
  Frame bigger;  // 921600 / 746 = 1235.4
  bigger.length = 746;
  // The ratio 150.2 already brings the column to 8, so 1235.4, one digit longer, no longer widens
  // it.
  measure({big, bigger});
  EXPECT_EQ(columnWidths.fractionWidth, 8u);
}

TEST_F(MeasureTest, PercentStopsBeingMeasuredAtSevenBytes) {
  settings.showFraction = false;
  settings.showPercent = true;
  Frame photo;  // -95.66
  // 2 x 2 x 4 = 16 raw bytes against 3000 in the file is a growth of 18650 percent.
  Frame tiny;   // raw 16 bytes, a far larger file: +some thousands
  tiny.width = tiny.height = 2;
  tiny.components = 4;
  tiny.length = 3000;
  measure({photo, tiny});
  EXPECT_EQ(columnWidths.percentWidth, 7u);
}

// The file whose own measure brings a compression column to its limit is
// the last that widens it: compressionLimitReached says so exactly where
// the column is no longer measured after that file, so that the threaded
// pass stops asking later files for their lengths there and no sooner.
TEST_F(MeasureTest, LimitReachedExactlyWhereTheColumnStopsBeingMeasured) {
  for (bool percent : {false, true}) {
    for (int measure = 1; measure <= 12; ++measure) {
      SCOPED_TRACE(testing::Message() << (percent ? "percent " : "fraction ")
                                      << measure);
      settings = Settings{};
      settings.showFraction = !percent;
      settings.showPercent = percent;
      columnWidths = ColumnWidths{};
      FileMeasures file;
      (percent ? file.percent : file.fraction) = measure;
      int32_t nameWidth = 0;
      // Folding comes first, because compressionStillMeasured judges the widths as this file
      // leaves them, while compressionLimitReached is given the file's own measures.
      foldMeasures(file, &nameWidth);
      CompressionWanted still = compressionStillMeasured();
      CompressionWanted reached{};
      bool any = compressionLimitReached(file, &reached);
      bool stopped = !(percent ? still.percent : still.fraction);
      EXPECT_EQ(percent ? reached.percent : reached.fraction, stopped);
      // The column that is switched off must not be reported, whatever the measure.
      EXPECT_FALSE(percent ? reached.fraction : reached.percent);
      EXPECT_EQ(any, stopped);
    }
  }
}

TEST_F(MeasureTest, HeightZeroMeasuresSixForBothCompressionColumns) {
  settings.showPercent = true;
  // JPEG lets the frame header give height 0 and a later DNL segment supply it, so the header
  // alone yields no raw size to compare with.
  Frame dnl;
  dnl.height = 0;
  measure({dnl});
  EXPECT_EQ(columnWidths.fractionWidth, 6u);
  EXPECT_EQ(columnWidths.percentWidth, 6u);
}

TEST_F(MeasureTest, FailedFilesWidenOnlyTheNameUnderTheirWarningFlag) {
  std::string missing = dir.file("a-rather-long-missing-name.jpg");
  std::string text = dir.write("t.jpg", "text");
  struct Case {
    const char* options;
    std::string path;
    bool widened;
  } cases[] = {
      {"/V", missing, true},     // cannot be opened: warnError decides
      {"/V-e+x", missing, false},
      {"/V", text, false},       // foreign: warnDifferent decides
      {"/V+d", text, true},
  };
  for (const Case& c : cases) {
    settings = Settings{};
    parseOption(c.options);
    int32_t nameWidth = 0;
    EXPECT_EQ(measureArgument(argumentOf(c.path), &nameWidth), 1);
    EXPECT_EQ(nameWidth, c.widened ? static_cast<int32_t>(c.path.size()) : 0)
        << c.options << " " << c.path;
    EXPECT_EQ(columnWidths.sizeWidth, 0u);
  }
}

TEST_F(MeasureTest, OptionsAndDirectoriesAreNotMeasured) {
  int32_t nameWidth = 0;
  EXPECT_EQ(measureArgument(argumentOf("/v+c"), &nameWidth), argumentSkipped);
  EXPECT_EQ(measureArgument(argumentOf(dir.makeDirectory("d")), &nameWidth),
            argumentSkipped);
  EXPECT_EQ(nameWidth, 0);
}

TEST_F(MeasureTest, WithoutMeasuringBitsAndColoursPadNothing) {
  settings.showColors = true;
  finishColumnWidths();
  EXPECT_EQ(columnWidths.bitsWidth, 5u);
  EXPECT_EQ(columnWidths.colorsWidth, 6u);
}

TEST_F(MeasureTest, NameWidthOfTheArgumentsSkipsDashAndOptions) {
  std::string stored = dir.write("Photo.JPG", "x");
  std::vector<std::string> texts = {"pixdim", "-a-very-long-dash-name.jpg", "/v=ns",
                                    stored, "short.jpg"};
  std::vector<Argument> arguments = argumentsOf(texts);
  // The dash name is longer than "short.jpg" and must not count either; the stored file's full
  // path is the longest text left.
  EXPECT_EQ(maxArgumentNameWidth(static_cast<int>(arguments.size()),
                                 arguments.data(), false),
            static_cast<int32_t>(stored.size()));
  // With a count of 1 there is only the program's own name, which adds no width: 0, not the 6 of
  // "pixdim".
  EXPECT_EQ(maxArgumentNameWidth(1, arguments.data(), true), 0);
}

}  // namespace
