// The record rules that the program's records and the C library share.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "jpeg/facts.h"
#include "jpeg/jpeg.h"

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Every field not set here is zero, so a test fills in only what it is about. At 24 bits a pixel
// takes three bytes, which the compression ratio cases count on.
JpegInfo imageOf(int32_t width, int32_t height) {
  JpegInfo info = {};
  info.width = width;
  info.height = height;
  info.bitsPerPixel = 24;
  return info;
}

TEST(ShownDensity, NullWhereBothAreZeroOrEitherIsNotFinite) {
  struct Case {
    const char* name;
    double x, y;
    int32_t resolutionUnit;
    bool shown;
    const char* unit;
  } cases[] = {
      {"dots per inch", 72, 72, 1, true, "dpi"},
      {"dots per centimetre", 28.5, 30, 2, true, "dpc"},
      {"an aspect ratio", 1, 2, 0, true, nullptr},
      {"a unit TIFF does not name", 300, 300, 3, true, nullptr},
      {"one of the two zero", 0, 72, 1, true, "dpi"},
      {"both zero", 0, 0, 1, false, nullptr},
      {"x infinite", infinity, 72, 1, false, nullptr},
      {"y not a number", 72, notANumber, 2, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegInfo info = imageOf(8, 8);
    info.xResolution = c.x;
    info.yResolution = c.y;
    info.resolutionUnit = c.resolutionUnit;
    // No row holds -1, so a density reported as shown but never stored fails the comparisons
    // below.
    ShownDensity density = {-1, -1, DensityUnit::dotsPerInch};
    ASSERT_EQ(shownDensityOf(info, &density), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(density.x, c.x);
    EXPECT_EQ(density.y, c.y);
    const char* unit = densityUnitKey(density.unit);
    // A std::string cannot be built from a null pointer, so both sides turn null into the same
    // word first; units 0 and 3 compare as "(null)" twice.
    EXPECT_EQ(std::string(unit == nullptr ? "(null)" : unit),
              std::string(c.unit == nullptr ? "(null)" : c.unit));
  }
}

// Orientations 5, 6 and 8 turn 640 x 480 into 480 x 640. A value outside 0 to 8, such as 9 or -6,
// is reported as 0 and leaves the sides as they are.
TEST(ShownSides, OrientationsFiveToEightTradeTheSides) {
  struct Case {
    int32_t orientation;
    int32_t shownOrientation, width, height;
  } cases[] = {
      {0, 0, 640, 480}, {1, 1, 640, 480}, {4, 4, 640, 480},
      {5, 5, 480, 640}, {6, 6, 480, 640}, {8, 8, 480, 640},
      {9, 0, 640, 480}, {-6, 0, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    JpegInfo info = imageOf(640, 480);
    info.orientation = c.orientation;
    ShownSides sides = shownSidesOf(info);
    EXPECT_EQ(sides.orientation, c.shownOrientation);
    EXPECT_EQ(sides.width, c.width);
    EXPECT_EQ(sides.height, c.height);
  }
}

// The raw size is width x height x bits / 8: 100 x 100 x 24 / 8 = 30000 bytes, over a file of 3000
// gives 10. A height of zero still has a ratio, 0, while a length of 0 or -1 has none.
TEST(CompressionRatio, TheRawSizeOverTheFilesWhereItIsKnownAndFinite) {
  struct Case {
    const char* name;
    int32_t width, height;
    int64_t length;
    bool shown;
    double ratio;
  } cases[] = {
      {"a file", 100, 100, 3000, true, 10},
      {"a frame whose height DNL sets", 100, 0, 3000, true, 0},
      {"an unknown length", 100, 100, -1, false, 0},
      {"no bytes", 100, 100, 0, false, 0},
      {"one byte", 1, 1, 1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ratio = -1;
    EXPECT_EQ(compressionRatioOf(imageOf(c.width, c.height), c.length, &ratio),
              c.shown);
    if (c.shown) {
      EXPECT_EQ(ratio, c.ratio);
    }
  }
}

TEST(ProcessName, TheLabelWithoutItsSpace) {
  EXPECT_STREQ(processName(0), "B");
  EXPECT_STREQ(processName(2), "Ph");
  EXPECT_STREQ(processName(15), "dLa");
  // 4, 8 and 12 are the codes in the SOF range that start no frame; 16 and -1 lie just outside the
  // range.
  for (int32_t none : {4, 8, 12, 16, -1}) EXPECT_EQ(processName(none), nullptr);
}

}  // namespace

// Every version a file can hold, two bytes, and the ends of the range,
// spelled as "%d.%02d" spells them, and cut as snprintf cuts.
TEST(VersionText, SpelledAndCutAsPrintfDoes) {
  std::vector<std::pair<int32_t, int32_t>> versions;
  for (int32_t major = 0; major < 256; ++major)
    for (int32_t minor = 0; minor < 256; ++minor) versions.push_back({major, minor});
  // A minus sign counts towards the two places of "%02d", so -9 stays "-9". The longest text,
  // "2147483647.-2147483648", has 22 characters and fits the 32 bytes.
  versions.push_back({INT32_MAX, INT32_MIN});
  versions.push_back({-1, -9});
  versions.push_back({INT32_MIN, 10});
  for (const auto& [major, minor] : versions) {
    // Room for 4 cuts "12.05" to "12." and its ending zero; room for 1 leaves the empty string.
    for (size_t capacity : {size_t{32}, size_t{4}, size_t{1}}) {
      char expected[32], spelled[32];
      snprintf(expected, capacity, "%d.%02d", static_cast<int>(major),
               static_cast<int>(minor));
      formatVersionText(spelled, capacity, major, minor);
      ASSERT_STREQ(spelled, expected) << major << "." << minor << " in "
                                      << capacity;
    }
  }
}
