// pixdim_inspect over buffers: the facts of a whole header, and for every
// prefix of one, PIXDIM_NEED_MORE with the bytes it needs, up to the same
// facts as the whole file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/pixdim/pixdim.h"
#include "support/jpeg_builder.h"

namespace {

// The record as comparable text: every field, in the header's order.
std::string shown(const pixdim_facts& f) {
  // Null texts are replaced by a word below, since passing a null pointer to %s is undefined. The
  // doubles have 17 digits, so two different values can't look the same.
  char text[2048];
  snprintf(text, sizeof text,
           "bytes=%lld %dx%d bits=%d density=%d:%.17g,%.17g,%d ratio=%d:%.17g "
           "sof=%d process=%s format=%s version=%s orientation=%d "
           "display=%dx%d check=%d,%lld,%lld,%s error=%d message=%s",
           static_cast<long long>(f.bytes), f.width, f.height, f.bits,
           f.has_density, f.density_x, f.density_y, f.density_unit,
           f.has_ratio, f.ratio, f.sof, f.process, f.format, f.version,
           f.orientation, f.display_width, f.display_height, f.check,
           static_cast<long long>(f.check_offset),
           static_cast<long long>(f.trailing_bytes),
           f.check_reason ? f.check_reason : "(null)", f.error,
           f.message ? f.message : "(null)");
  return text;
}

// Length is apart from the string's own size, so a prefix is tested without copying it; it must
// not exceed bytes.size(). A fileSize of -1 stands for an unknown size.
int inspect(const std::string& bytes, size_t length, long long fileSize,
            pixdim_facts* facts, size_t* needed) {
  return pixdim_inspect(bytes.data(), length, fileSize, facts, needed);
}

// The shortest prefix that gives the facts, after checking that every
// shorter one asks for more: a count beyond it, no more than the file.
// Then every prefix up to `beyond` bytes longer gives the whole file's
// facts.
size_t checkPrefixes(const std::string& bytes, long long fileSize,
                     size_t beyond = 64) {
  pixdim_facts whole;
  size_t needed = 0;
  EXPECT_EQ(inspect(bytes, bytes.size(), fileSize, &whole, &needed), PIXDIM_OK);
  size_t length = 0;
  for (;; ++length) {
    pixdim_facts facts;
    needed = 0;
    int result = inspect(bytes, length, fileSize, &facts, &needed);
    // An error ends the search as well as success does. The second loop then inspects the same
    // length again and reports that it isn't PIXDIM_OK.
    if (result != PIXDIM_NEED_MORE) break;
    EXPECT_GT(needed, length) << "prefix " << length;
    EXPECT_LE(needed, bytes.size()) << "prefix " << length;
    // The failed expectations above don't stop the function, so a request that makes no progress
    // ends the search here.
    if (needed <= length) return length;
  }
  size_t header = length;
  // Starts at the header's own length, so the shortest prefix is compared too. With a header of
  // 200 bytes and the default of 64, the lengths 200 to 264 are tried, or fewer if the file ends
  // before.
  for (; length <= bytes.size() && length <= header + beyond; ++length) {
    pixdim_facts facts;
    EXPECT_EQ(inspect(bytes, length, fileSize, &facts, &needed), PIXDIM_OK)
        << "prefix " << length;
    EXPECT_EQ(shown(facts), shown(whole)) << "prefix " << length;
  }
  return header;
}

// From no bytes, given just what it asks for each time; returns the calls.
int followRequests(const std::string& bytes, long long fileSize,
                   pixdim_facts* facts) {
  // The first call gets a length of 0, so even the first byte has to be asked for.
  size_t given = 0, needed = 0;
  int calls = 0;
  for (;;) {
    ++calls;
    int result = inspect(bytes, given, fileSize, facts, &needed);
    if (result != PIXDIM_NEED_MORE) {
      EXPECT_EQ(result, PIXDIM_OK);
      return calls;
    }
    EXPECT_GT(needed, given);
    // EXPECT_GT only records a failure. Without this return, a request that doesn't grow would
    // loop forever, and one past the string would make the next call read outside it.
    if (needed <= given || needed > bytes.size()) return calls;
    given = needed;
  }
}

// ASSERT_EQ leaves only this helper when it fails; the calling test goes on with its next step.
void checkRequestsReachTheFacts(const std::string& bytes) {
  long long size = static_cast<long long>(bytes.size());
  pixdim_facts whole, requested;
  size_t needed;
  ASSERT_EQ(inspect(bytes, bytes.size(), size, &whole, &needed), PIXDIM_OK);
  followRequests(bytes, size, &requested);
  EXPECT_EQ(shown(requested), shown(whole));
  // With its size unknown, the same facts without length and ratio.
  followRequests(bytes, -1, &requested);
  EXPECT_EQ(requested.bytes, -1);
  EXPECT_EQ(requested.has_ratio, 0);
  // These three fields were checked just above or have no meaning without a size. Taking them over
  // from the whole file's record lets one comparison cover all the other fields.
  requested.bytes = whole.bytes;
  requested.has_ratio = whole.has_ratio;
  requested.ratio = whole.ratio;
  EXPECT_EQ(shown(requested), shown(whole));
}

// Where the frame header ends: the walk reads the SOFn code, Lf, P, Y, X
// and Nf, and stops.
size_t frameHeaderEnd(const std::string& bytes, char sofCode = '\xC0') {
  // The end is the marker's 2 bytes plus 8: Lf 2, P 1, Y 2, X 2 and Nf 1. A marker found at 100
  // gives 110. The search takes the first match, so no segment before the frame header may hold
  // the same two bytes. Without a match the result is 0, which no real header can give.
  size_t at = bytes.find(std::string("\xFF") + sofCode);
  return at == std::string::npos ? 0 : at + 2 + 8;
}

struct Fixture {
  const char* name;
  std::string bytes;
};

std::vector<Fixture> fixtures() {
  // 48 bytes, three for each pixel of a 4 by 4 thumbnail. The filler is not 0xFF, so
  // frameHeaderEnd can't find a marker in it.
  std::string thumbnail(3 * 4 * 4, '\x40');
  return {
      {"JFIF, baseline",
       JpegBuilder().soi().jfif(1, 2, 1, 300, 300).dqt().sof(0, 8, 480, 640, 3)
           .dht().sos().padTo(4000).bytes()},
      {"JFIF with a thumbnail, JFXX, COM",
       JpegBuilder().soi().jfif(1, 1, 2, 118, 118, thumbnail).jfxx(0x10, "abc")
           .com("a comment").dqt().dht().sof(0, 8, 100, 200, 1).sos()
           .padTo(3000).bytes()},
      {"Exif big-endian, densities held elsewhere",
       JpegBuilder().soi().exif(exifTiff(300, 1, 72, 1, 2)).dqt()
           .sof(0, 8, 1200, 1600, 3).sos().padTo(5000).bytes()},
      {"Exif little-endian, an ICC profile after it",
       JpegBuilder().soi().exif(exifTiff(350, 3, true))
           .app(2, "ICC_PROFILE", std::string(3000, '\x11')).dqt()
           .sof(0, 8, 10, 20, 3).sos().padTo(9000).bytes()},
      {"Adobe, fill bytes, progressive CMYK",
       JpegBuilder().soi().app(14, "Adobe", std::string(7, '\x01')).fill(5)
           .dqt().sof(2, 8, 32, 32, 4).sos().padTo(800).bytes()},
  };
}

TEST(LibraryPrefixes, EveryPrefixOfAHeaderNeedsMoreUntilTheFrameHeader) {
  for (const Fixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    const std::string& bytes = fixture.bytes;
    // The name's first letter picks the marker: only the Adobe fixture starts with A, and it is
    // the one built with sof(2, ...). A new fixture whose name starts with A, or one with another
    // SOFn code, needs this line changed too.
    char sof = fixture.name[0] == 'A' ? '\xC2' : '\xC0';
    size_t end = frameHeaderEnd(bytes, sof);
    ASSERT_GT(end, 0u);
    EXPECT_EQ(checkPrefixes(bytes, static_cast<long long>(bytes.size())), end);
    // The shortest prefix must be the same without a known size, as the walk stops at the frame
    // header and doesn't need the file's end.
    EXPECT_EQ(checkPrefixes(bytes, -1), end);
    checkRequestsReachTheFacts(bytes);
  }
}

TEST(LibraryPrefixes, NeedsTheFirstByteItMissedNotWhereGarbageLeads) {
  // Cut inside the length field of the first segment: read past the end,
  // it would say 0xFFFF and send the walk 64 KiB on; the request is for
  // the next byte.
  std::string bytes = JpegBuilder().soi().jfif().dqt().sof(0, 8, 8, 8, 1)
                          .sos().padTo(200000).bytes();
  // The five bytes are SOI (2), the segment's marker (2) and the high byte of its length, so the
  // low byte, the sixth, is the one missing. The padding to 200000 bytes keeps a jump of 64 KiB
  // inside the file, so the file's size can't hide a wrong request by capping it.
  pixdim_facts facts;
  size_t needed = 0;
  EXPECT_EQ(inspect(bytes, 5, static_cast<long long>(bytes.size()), &facts,
                    &needed),
            PIXDIM_NEED_MORE);
  EXPECT_EQ(needed, 6u);
  // An Exif structure cut before its IFD: its first missing byte.
  std::string exif = JpegBuilder().soi().exif(exifTiff(72, 2)).dqt()
                         .sof(0, 8, 8, 8, 1).sos().padTo(2000).bytes();
  // MM is the byte order mark that opens a big-endian TIFF structure. The mark and the number 42
  // take four bytes, so the cut falls just before the offset of the first IFD, and the request
  // must be for that offset's first byte.
  size_t mark = exif.find("MM");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(inspect(exif, mark + 4, -1, &facts, &needed), PIXDIM_NEED_MORE);
  EXPECT_EQ(needed, mark + 5);
}

TEST(LibraryPrefixes, AFileThatEndsGivesItsOwnError) {
  // The file itself is cut short: no more bytes will come, so the error
  // is the record's, as --json reports that file.
  std::string whole = fixtures()[0].bytes;
  // One byte less than this leaves out Nf, the last byte the walk reads, which makes the longest
  // prefix that still fails.
  size_t end = frameHeaderEnd(whole);
  struct Case {
    const char* name;
    std::string bytes;
    int error;
  } cases[] = {
      {"nothing", "", PIXDIM_EMPTY},
      {"SOI alone", whole.substr(0, 2), PIXDIM_UNREADABLE},
      {"cut in the frame header", whole.substr(0, end - 1), PIXDIM_UNREADABLE},
      {"a GIF", "GIF89a", PIXDIM_NOT_JPEG},
      {"one byte", "\xFF", PIXDIM_NOT_JPEG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pixdim_facts facts;
    // An arbitrary start value that shows whether the call writes to needed. It is set anew for
    // each case, so one case can't hide a write in another.
    size_t needed = 12345;
    // The file's size equals the buffer's, so there is nothing left to ask for and the call has to
    // settle on an error. With a larger or unknown size, a short prefix would get PIXDIM_NEED_MORE
    // instead.
    long long size = static_cast<long long>(c.bytes.size());
    EXPECT_EQ(inspect(c.bytes, c.bytes.size(), size, &facts, &needed), c.error);
    EXPECT_EQ(facts.error, c.error);
    EXPECT_EQ(facts.bytes, size);
    EXPECT_EQ(facts.width, -1);
    EXPECT_STREQ(facts.format, "");
    EXPECT_NE(facts.message, nullptr);
    EXPECT_STREQ(pixdim_error_key(facts.error),
                 c.error == PIXDIM_EMPTY      ? "empty"
                 : c.error == PIXDIM_NOT_JPEG ? "not-jpeg"
                                              : "unreadable");
    EXPECT_EQ(needed, 12345u) << "untouched without NEED_MORE";
  }
}

TEST(LibraryPrefixes, AFileSizeBelowTheBufferEndsTheFileThere) {
  std::string bytes = fixtures()[0].bytes;
  size_t end = frameHeaderEnd(bytes);
  pixdim_facts facts;
  size_t needed;
  // The buffer holds the whole header, but the size given ends the file one byte before the header
  // does. Bytes past that size must not be used, even though they are there, so the result is an
  // error and not the facts.
  EXPECT_EQ(inspect(bytes, bytes.size(), static_cast<long long>(end - 1),
                    &facts, &needed),
            PIXDIM_UNREADABLE);
  EXPECT_EQ(inspect(bytes, bytes.size(), static_cast<long long>(end), &facts,
                    &needed),
            PIXDIM_OK);
  EXPECT_EQ(facts.bytes, static_cast<long long>(end));
  // The request never goes past the file.
  EXPECT_EQ(inspect(bytes, 4, 5, &facts, &needed), PIXDIM_NEED_MORE);
  // Four bytes are given and the file has five, so 5 is the only request that is both beyond the
  // buffer and within the file.
  EXPECT_EQ(needed, 5u);
}

TEST(LibraryPrefixes, UnknownSizeGivesNoBytesAndNoRatio) {
  std::string bytes = fixtures()[0].bytes;
  pixdim_facts known, unknown;
  size_t needed;
  ASSERT_EQ(inspect(bytes, bytes.size(), 4000, &known, &needed), PIXDIM_OK);
  EXPECT_EQ(known.bytes, 4000);
  EXPECT_EQ(known.has_ratio, 1);
  // The ratio is the size of the decoded pixels over the file's length: 640 * 480 * 3 = 921600,
  // and 921600 / 4000 = 230.4.
  EXPECT_DOUBLE_EQ(known.ratio, 640.0 * 480 * 3 / 4000);
  ASSERT_EQ(inspect(bytes, bytes.size(), -1, &unknown, &needed), PIXDIM_OK);
  EXPECT_EQ(unknown.bytes, -1);
  EXPECT_EQ(unknown.has_ratio, 0);
  // Only the facts that depend on the file's length are lost; those read from the header stay.
  EXPECT_EQ(unknown.width, 640);
  // An empty buffer of unknown size may be the start of anything.
  EXPECT_EQ(pixdim_inspect(nullptr, 0, -1, &unknown, &needed), PIXDIM_NEED_MORE);
  EXPECT_EQ(needed, 1u);
  // The count is optional: a caller who doesn't want it may pass null and still gets the same
  // result.
  EXPECT_EQ(pixdim_inspect(nullptr, 0, -1, &unknown, nullptr), PIXDIM_NEED_MORE);
}

TEST(LibraryArguments, NullPointersAreRefused) {
  pixdim_facts facts;
  size_t needed;
  EXPECT_EQ(pixdim_inspect("x", 1, 1, nullptr, &needed), PIXDIM_INVALID_ARGUMENT);
  // A null buffer is refused here because its length is 1. With a length of 0 it is accepted, as
  // the test before this one shows.
  EXPECT_EQ(pixdim_inspect(nullptr, 1, 1, &facts, &needed),
            PIXDIM_INVALID_ARGUMENT);
  EXPECT_EQ(pixdim_inspect_file(nullptr, &facts), PIXDIM_INVALID_ARGUMENT);
  EXPECT_EQ(pixdim_inspect_file("x", nullptr), PIXDIM_INVALID_ARGUMENT);
  EXPECT_EQ(pixdim_error_key(PIXDIM_OK), nullptr);
  // PIXDIM_NEED_MORE is a request and not an error of the file, so it has no key, just like
  // PIXDIM_OK.
  EXPECT_EQ(pixdim_error_key(PIXDIM_NEED_MORE), nullptr);
  EXPECT_EQ(pixdim_check_key(PIXDIM_CHECK_NONE), nullptr);
  EXPECT_STREQ(pixdim_check_key(PIXDIM_CHECK_DAMAGED), "damaged");
}

TEST(LibraryFacts, FieldsTheHeaderLeavesAreNull) {
  // The remainder is 4464, which fits the frame header's 16-bit width field; 70000 itself would
  // not. The height is 0, and there is no JFIF or Exif segment, so the format, the version and the
  // density have no source.
  std::string bytes = JpegBuilder().soi().dqt().sof(3, 16, 0, 70000 % 65536, 1)
                          .sos().padTo(100).bytes();
  pixdim_facts facts;
  size_t needed;
  ASSERT_EQ(inspect(bytes, bytes.size(), 100, &facts, &needed), PIXDIM_OK);
  EXPECT_EQ(facts.height, 0);  // left to a DNL segment
  EXPECT_EQ(facts.bits, 16);
  EXPECT_EQ(facts.has_density, 0);
  EXPECT_STREQ(facts.process, "Lh");
  EXPECT_STREQ(facts.format, "");
  EXPECT_STREQ(facts.version, "");
  // The ratio counts as present because the size is known, though the height of 0 makes its value
  // 0. Callers must look at has_ratio and not take a ratio of 0 for a missing one.
  EXPECT_EQ(facts.has_ratio, 1);
  EXPECT_EQ(facts.ratio, 0.0);
  EXPECT_EQ(facts.orientation, 0);
  EXPECT_EQ(facts.check, PIXDIM_CHECK_NONE);
  EXPECT_EQ(facts.check_offset, -1);
  EXPECT_EQ(facts.message, nullptr);
}

TEST(LibraryFacts, OrientationTurnsTheDisplayedSides) {
  // Orientations 5 to 8 turn the picture by a quarter, so 640 by 480 is shown as 480 by 640; 1 to
  // 4 keep the sides. Values outside 1 to 8, here 0 and 9, are recorded as 0, the same as no tag,
  // and leave the sides alone.
  struct Case {
    int orientation;  // the tag's value; -1: no tag
    int32_t shown;    // the record's orientation
    int32_t displayWidth, displayHeight;
  } cases[] = {
      {-1, 0, 640, 480}, {1, 1, 640, 480}, {3, 3, 640, 480},
      {4, 4, 640, 480},  {5, 5, 480, 640}, {6, 6, 480, 640},
      {8, 8, 480, 640},  {9, 0, 640, 480}, {0, 0, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    // The flag is true for 0, 4, 6 and 8 and false for the odd values and -1, so both settings of
    // the builder are tried.
    TiffBuilder tiff(c.orientation % 2 == 0);
    // Tags 282 and 283 are the horizontal and vertical resolution and 296 is their unit, where 2
    // means inches. They keep the structure filled in the case without tag 274, the orientation.
    tiff.rationalEntry(282, 72, 1).rationalEntry(283, 72, 1).shortEntry(296, 2);
    if (c.orientation >= 0)
      tiff.shortEntry(274, static_cast<uint16_t>(c.orientation));
    std::string bytes = JpegBuilder().soi().exif(tiff.build()).dqt()
                            .sof(0, 8, 480, 640, 3).sos().padTo(2000).bytes();
    pixdim_facts facts;
    size_t needed;
    ASSERT_EQ(inspect(bytes, bytes.size(), 2000, &facts, &needed), PIXDIM_OK);
    EXPECT_EQ(facts.orientation, c.shown);
    EXPECT_EQ(facts.display_width, c.displayWidth);
    EXPECT_EQ(facts.display_height, c.displayHeight);
    // The stored width stays as the frame header gives it; only the display sides are swapped.
    EXPECT_EQ(facts.width, 640);
  }
  pixdim_facts facts;
  size_t needed;
  EXPECT_EQ(pixdim_inspect("GIF89a", 6, 6, &facts, &needed), PIXDIM_NOT_JPEG);
  // On an error the display sides are -1 like the others, but the orientation is 0, its value for
  // none.
  EXPECT_EQ(facts.display_width, -1);
  EXPECT_EQ(facts.orientation, 0);
}

// ---- Real files --------------------------------------------------------

std::string corpusFolder() {
  const char* folder = getenv("PIXDIM_CORPUS");
  return folder != nullptr ? folder : "";
}

bool readWhole(const std::string& path, std::string* bytes) {
  // Binary mode matters on Windows, where text mode would change line endings and stop at a 0x1A
  // byte, giving bytes and a length that differ from the file's.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The empty braces make a default iterator, which marks the end of the stream. An empty file
  // therefore gives an empty string and still counts as read.
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

TEST(LibraryCorpus, EveryPrefixOfRealHeadersNeedsMoreThenGivesTheFacts) {
  const char* names[] = {"exiftool/Canon.jpg", "exiv2/DSC_3079.jpg",
                         "exiftool/NikonD70.jpg",
                         "pillow/app13.jpg", "easyexif/short-ascii-MM.jpg",
                         "libjpeg-turbo/testimgari.jpg"};
  int read = 0;
  for (const char* name : names) {
    std::string bytes;
    // A file that can't be opened is passed over, so a partial corpus still tests what it has. The
    // test is skipped only when none of the names could be read.
    if (!readWhole(corpusFolder() + "/" + name, &bytes)) continue;
    SCOPED_TRACE(name);
    ++read;
    pixdim_facts byPath, whole;
    size_t needed;
    // The result needs no check of its own: the error is part of the text compared below, so a
    // failure by path shows up as a difference from the whole buffer's record.
    pixdim_inspect_file((corpusFolder() + "/" + name).c_str(), &byPath);
    ASSERT_EQ(inspect(bytes, bytes.size(), static_cast<long long>(bytes.size()),
                      &whole, &needed),
              PIXDIM_OK);
    EXPECT_EQ(shown(whole), shown(byPath));
    // Only an upper bound is checked here. An Exif thumbnail is a JPEG image with a frame header
    // of its own, so the search in frameHeaderEnd could stop at the wrong one in real files.
    size_t header = checkPrefixes(bytes, static_cast<long long>(bytes.size()));
    EXPECT_LE(header, bytes.size());
    checkRequestsReachTheFacts(bytes);
  }
  if (read == 0) GTEST_SKIP() << "the corpus is absent: " << corpusFolder();
}

}  // namespace
