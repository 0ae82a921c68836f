// Writes the seed corpora of the fuzz targets, one folder per target.
// Usage: make_seeds OUTPUT_DIRECTORY [JPEG_FILE...]
//
// Every JPEG file given (the real files of the corpus folder, the files the
// end-to-end fixture writer made) becomes a seed of inspect_jpeg, cut a
// little after its frame header, where the scanner stops reading; the TIFF
// structure of its Exif segment, if any, becomes a seed of exif, and its
// first 32 KiB a seed of check.  Small
// hand-made inputs follow: the shapes of hostile files, and the edge cases
// of the configuration file, the options, wildcard arguments and paths.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "support/jpeg_builder.h"

namespace {

namespace fs = std::filesystem;

// Set once in main before the first seed is written; writeSeed puts each target's folder under it.
fs::path output;
// One count runs through all targets and never restarts, so seeds that share a name, such as the
// many called "text", still get files of their own. The numbers within one folder may therefore
// have gaps.
unsigned serial = 0;

void writeSeed(const std::string& target, const std::string& name,
               const std::string& bytes) {
  // The folder is made on the first seed of a target; later calls find it there and change
  // nothing.
  fs::path folder = output / target;
  fs::create_directories(folder);
  std::ofstream out(folder / (std::to_string(serial++) + "-" + name),
                    std::ios::binary);
  // Writing by size keeps zero bytes, which several seeds hold as separators.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, not an error.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Past the frame header the scanner reads nothing; 16 bytes of the frame's
// component fields are kept.  A file it cannot read keeps its first 64 KiB.
size_t headerLength(const fs::path& path, size_t fileSize) {
  ByteReader reader;
  openFileReader(path.string().c_str(), &reader);
  if (!readerIsOpen(&reader)) return 0;
  JpegInfo info;
  ScanStatus status = inspectJpeg(&reader, &info, true);
  // The position must be taken while the reader is still open, since it marks where the scan
  // stopped.
  int64_t end = readerTell(&reader);
  closeReader(&reader);
  // With a scan that ends at 600, a file of 5000 bytes is cut at 616 and one of 610 bytes is kept
  // whole.
  size_t cut = status == success && end > 0 ? static_cast<size_t>(end) + 16
                                            : size_t{65536};
  return cut < fileSize ? cut : fileSize;
}

// The cast matters where char is signed: 0xFF would otherwise come out as a negative number and
// match no marker test. The index is not checked, so callers test the size first.
unsigned byteAt(const std::string& bytes, size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// The TIFF structure of the first Exif APP1 segment before the frame, by a
// plain walk over the segments; empty when there is none.
std::string exifTiffOf(const std::string& jpeg) {
  // The first two bytes, where a JPEG has its SOI marker, are skipped without a look.
  size_t position = 2;
  // Four bytes are the marker and its length field, so every byteAt below stays inside the string.
  while (position + 4 <= jpeg.size()) {
    if (byteAt(jpeg, position) != 0xFF) return "";
    unsigned code = byteAt(jpeg, position + 1);
    // A marker may be preceded by extra 0xFF bytes. Moving on by one lets the second 0xFF be tried
    // as the start of the marker.
    if (code == 0xFF) {
      ++position;
      continue;
    }
    // C4, C8 and CC lie in the frame range but are no frame headers, so the walk passes over them
    // like other segments.
    if (code == 0xDA || (code >= 0xC0 && code <= 0xCF && code != 0xC4 &&
                         code != 0xC8 && code != 0xCC))
      return "";
    // The length is big-endian and counts its own two bytes, so a value below 2 is malformed.
    size_t length = byteAt(jpeg, position + 2) << 8 | byteAt(jpeg, position + 3);
    if (length < 2) return "";
    // The explicit 6 keeps the two zero bytes of the signature. A length of 8 is the least that
    // holds the length field and the signature. For length 16 the TIFF part is the 8 bytes from
    // position + 10 up to position + 18, the segment's end. A segment cut off by the end of the
    // file is not returned.
    if (code == 0xE1 && jpeg.compare(position + 4, 6, std::string("Exif\0\0", 6)) == 0 &&
        length >= 8 && position + 2 + length <= jpeg.size())
      return jpeg.substr(position + 10, length - 8);
    position += 2 + length;
  }
  return "";
}

void addJpegFile(const fs::path& path) {
  std::string bytes = readWhole(path);
  std::string name = path.filename().string();
  writeSeed("inspect_jpeg", name, bytes.substr(0, headerLength(path, bytes.size())));
  // The check's input begins with the byte that chooses its pieces.
  writeSeed("check", name, std::string(1, '\x2A') + bytes.substr(0, 32768));
  std::string tiff = exifTiffOf(bytes);
  if (!tiff.empty()) writeSeed("exif", name, tiff.substr(0, 65536));
}

// Has no SOI of its own, so that it can be appended to a prefix that already begins with one.
std::string frame() {
  return JpegBuilder().sof(0, 8, 16, 16, 3).bytes();
}

void addHostileJpegShapes() {
  struct Shape {
    const char* name;
    std::string bytes;
  };
  // Holds no zero byte. In identifier_past_segment the declared length 4 covers only itself and
  // "AB", so the 300 letters lie beyond the segment.
  std::string longIdentifier(300, 'I');
  std::vector<Shape> shapes = {
      {"jfif", JpegBuilder().soi().jfif().dqt().bytes() + frame()},
      {"jfif_jfxx", JpegBuilder().soi().jfif().jfxx().bytes() + frame()},
      {"app2_then_exif",
       JpegBuilder().soi().app(2, "ICC_PROFILE", "xx")
               .exif(TiffBuilder(true).rationalEntry(282, 72, 1)
                         .rationalEntry(283, 72, 1).shortEntry(296, 2).build())
               .bytes() + frame()},
      {"identifier_300", JpegBuilder().soi().app(0, longIdentifier).bytes() + frame()},
      {"identifier_past_segment",
       JpegBuilder().soi().segmentWithLength(0xE2, 4, "AB").raw(longIdentifier)
               .raw(std::string(1, '\0')).bytes() + frame()},
      {"identifier_to_end", JpegBuilder().soi().segmentWithLength(0xE2, 16, longIdentifier).bytes()},
      {"fill", JpegBuilder().soi().fill(64).bytes() + frame().substr(1)},
      {"stuffed", JpegBuilder().soi().raw(std::string("\xFF\x00\xFF\x00\xFF\x00", 6)).bytes() + frame()},
      {"tem_marker", JpegBuilder().soi().raw("\xFF\x01").bytes() + frame()},
      {"eoi_before_frame", JpegBuilder().soi().eoi().bytes() + frame()},
      {"jfif_cut", JpegBuilder().soi().jfif().prefix(9)},
  };
  // Gives 25 files that end right after the length field: 0 is below the legal minimum, 2 is an
  // empty segment, and 3, 4 and 0xFFFF promise 1, 2 and 65533 bytes that are not there.
  for (uint16_t length : {0, 2, 3, 4, 0xFFFF})
    for (uint8_t marker : {0xFE, 0xE0, 0xE1, 0xE2, 0xDB})
      shapes.push_back({"length_at_end", JpegBuilder().soi().segmentWithLength(marker, length, "").bytes()});
  for (const Shape& shape : shapes) writeSeed("inspect_jpeg", shape.name, shape.bytes);
}

// These are bare TIFF structures without the Exif signature, the same form that exifTiffOf
// returns.
void addTiffShapes() {
  struct Shape {
    const char* name;
    std::string bytes;
  };
  // Some values aim at 32-bit arithmetic: 0xFFFFFFFF shorts need more bytes than 32 bits can
  // count, and an 8-byte value at offset 0xFFFFFFFF would end at 7 after wrapping. The cut to 10
  // bytes leaves the 8-byte header and the entry count, with no entries behind it.
  std::vector<Shape> shapes = {
      {"rational_mm", TiffBuilder().rationalEntry(282, 72, 1).rationalEntry(283, 72, 1).shortEntry(296, 2).build()},
      {"rational_ii", TiffBuilder(true).rationalEntry(282, 72, 1).rationalEntry(283, 72, 1).shortEntry(296, 3).build()},
      {"kinds", TiffBuilder(true).shortEntry(282, 300).longEntry(283, 300).floatEntry(282, 96.0f)
                    .doubleEntry(283, 150.0).rationalEntry(282, 0xFFFFFFFFu, 2, 10).build()},
      {"bits", TiffBuilder().shortEntry(256, 640).longEntry(257, 480).shortsEntry(258, {8, 8, 8})
                   .shortEntry(259, 1).shortEntry(262, 2).longEntry(273, 8).longEntry(320, 8).build()},
      {"bits_two", TiffBuilder().entry(258, 3, 2, 0x00080008).build()},
      {"bits_huge_count", TiffBuilder().entry(258, 3, 0xFFFFFFFFu, 8).build()},
      {"zero_denominators", TiffBuilder().rationalEntry(282, 72, 0).rationalEntry(283, 0, 0, 10).build()},
      {"offsets_near_2_32", TiffBuilder(true).entry(282, 5, 1, 0xFFFFFFF0u).entry(283, 12, 1, 0xFFFFFFFFu)
                                .entry(258, 3, 4, 0xFFFFFFFEu).build()},
      {"ifd_past_end", TiffBuilder().ifdOffset(0x10000).build()},
      {"count_65535_at_end", TiffBuilder(true).entryCount(65535).build().substr(0, 10)},
      {"bad_mark", TiffBuilder().mark("IM").build()},
      {"ascii_and_unknown", TiffBuilder().entry(282, 2, 1, 0).entry(283, 99, 1, 0).build()},
  };
  for (const Shape& shape : shapes) writeSeed("exif", shape.name, shape.bytes);
}

void addTexts(const char* target, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) writeSeed(target, "text", text);
}

// A literal with the zero bytes inside it.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  // N includes the literal's closing zero, which is dropped. Building a string from the plain
  // pointer would stop at the first inner zero.
  return std::string(text, N - 1);
}

void addTextSeeds() {
  // Text before a zero byte is the environment, split at its first equals sign, so
  // PIXDIM_TEST_OPTIONS gets the value "/v=ns". The names of 1022 and 1021 letters sit at and just
  // under listNameLimit in config_fuzz.cpp, and 11000 percent signs overrun its line buffer of
  // 10241 bytes.
  addTexts("config", {
      "# defaults for this machine\r\n\r\n   /ag   ; no alignment\r\n",
      "switch = -\n-v=ns\n-p\n",
      bytes("PIXDIM_TEST_OPTIONS=/v=ns\0%PIXDIM_TEST_OPTIONS%\n"),
      bytes("path=/v+c\nX=\0%PATH%\n%HOME%x\n50% and %X%\n%%\n%\n"),
      bytes("A=%B%\nB=/p\0%A%%a%%B%\n"),
      "/p\r\n\r\n; comment\n/ag\r\n",
      "/p\r/ag\r\n",
      "/ag\r\n\x1a",
      "/p\n# note\n/v \x7f\n/ag\n",
      "switch=s\nswitchboard=x\nSwitch=-\nswitch\nswitch=\n",
      "/v=a -c\n/p-\n\t/v+c\x07\x08\x1b\v\f\n",
      "%" + std::string(1022, 'N') + "%\n%" + std::string(1021, 'N') + "%\n",
      std::string(11000, '%') + "/ag\n",
      bytes("/v\0+c\n"),
  });
  addTexts("option", {
      "/V=xe", "/V=", "/V=a", "/Vd", "/V+d", "/V+dz-x", "/V+", "/v=ns", "/v=a-c",
      "/v+a-cp", "/v", "/vc", "/v-c", "/v+p", "/vV", "/rate", "/rate-", "/RATE-",
      "/rate-x", "/ag", "/ag-", "/AG-", "/a", "/ax", "/p", "/p-", "/P-", "/px",
      "/ag/p/rate", "/V/v", "-V+d", "-p-v", "/x/1/?/help//", bytes("/p-\0/p"),
  });
  // 0x5C is the code of a backslash, but after 0x95 it is the second half of one character in
  // Shift-JIS, so these patterns tell a real separator from a byte that only looks like one.
  addTexts("wildcard", {
      bytes("*.JPG\0TEST3.JPG\ntest2.JpG\nTEST1.jpg"),
      bytes("*.jpg\0B.jpg\n_x.jpg\na.jpg"),
      "dir\\*.jpg", "C:*.jpg", "ab:c*.jpg", "\x95\x5c\\*.jpg", "\x95\x5c*.jpg",
      "mixed/*.jpg", "./mixed/?.jpg", "\\\\server\\share\\*.jpg", "two/*b.jpg",
  });
  auto path = [](int flags, int width, const std::string& text) {
    // The braces build the string from three separate chars, so zero bytes are kept. The width
    // goes high byte first: 10 becomes 00 0A and -5 becomes FF FB.
    return std::string{static_cast<char>(flags), static_cast<char>((width >> 8) & 0xFF),
                       static_cast<char>(width & 0xFF)} + text;
  };
  addTexts("paths", {
      path(1, 10, "C:\\photos\\2003\\img.jpg"), path(1, 22, "C:\\photos\\2003\\img.jpg"),
      path(0, 10, "/photos/2003/img.jpg"), path(0, 10, std::string(30, 'n')),
      path(2, 10, std::string(30, 'n')), path(3, -5, "a\\b"),
      path(1, 4, "\\\\server\\share"), path(1, 8, "\\\\server\\share\\dir\\f.jpg"),
      path(1, 3, "a/b\\c.jpg"), path(1, 3, "a\\b/c.jpg"), path(1, 2, "C:f.jpg"),
      path(1, 3, bytes("\x95\x5c\\x.jpg\0cfg")), path(1, 5, bytes("C:\\my.dir\\tool\0cfg")),
      path(1, 0, "\\\\server\\share\\"), path(1, 6, "\x95\x5c\x95\x5c\x95"),
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: make_seeds OUTPUT_DIRECTORY [JPEG_FILE...]\n");
    return 2;
  }
  output = argv[1];
  fs::create_directories(output);
  // JPEG files take their serial numbers first, so a different file list shifts the numbers of all
  // the hand-made seeds, which are written even when no file is given.
  for (int index = 2; index < argc; ++index) addJpegFile(argv[index]);
  addHostileJpegShapes();
  addTiffShapes();
  addTextSeeds();
  return 0;
}
