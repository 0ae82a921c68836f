// Writes the large JPEG files that the stream tests read through counting
// file objects: headers laid out as cameras write them, from a few hundred
// bytes to several segments of 60 KB, each file 5,000,000 bytes with its
// scan.  headers.tsv names each file with the offset where its frame
// header ends, the bytes a reader needs at least.
//
//   make_stream_fixtures DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>

#include "support/jpeg_builder.h"

namespace {

constexpr size_t fileLength = 5000000;

// An Exif segment of about `size` bytes: the resolution, and a maker note
// that fills the rest, as cameras write one.
std::string exifOfSize(size_t size) {
  TiffBuilder tiff;
  tiff.rationalEntry(0x011A, 300, 1).rationalEntry(0x011B, 300, 1)
      .shortEntry(0x0128, 2)
      .outOfLineEntry(0x927C, 7, static_cast<uint32_t>(size), std::string(size, 'M'));
  return tiff.build();
}

std::string iccOfSize(size_t size) {
  return std::string("\x01\x01", 2) + std::string(size, 'P');
}

struct Layout {
  const char* name;
  size_t exif;         // Exif's maker note; 0: no Exif segment
  int iccSegments;     // ICC profile segments of 60,000 bytes
  bool jfif;
};

const Layout layouts[] = {
    {"jfif_small", 0, 0, true},
    {"exif_20k", 20000, 0, false},
    {"exif_60k", 60000, 0, false},
    {"exif_40k_icc", 40000, 1, false},
    {"jfif_exif_60k_icc", 60000, 1, true},
    {"exif_60k_icc3", 60000, 3, false},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_stream_fixtures DIRECTORY\n");
    return 2;
  }
  std::string directory = argv[1];
  std::ofstream table(directory + "/headers.tsv");
  for (const Layout& layout : layouts) {
    JpegBuilder jpeg;
    jpeg.soi();
    if (layout.jfif) jpeg.jfif(1, 2, 1, 72, 72);
    if (layout.exif > 0) jpeg.exif(exifOfSize(layout.exif));
    for (int k = 0; k < layout.iccSegments; ++k)
      jpeg.app(2, "ICC_PROFILE", iccOfSize(60000));
    jpeg.dqt().sof(0, 8, 3000, 4000, 3);
    size_t headerEnd = jpeg.size();
    jpeg.dht().sos().padTo(fileLength);
    std::string name = std::string(layout.name) + ".jpg";
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out.write(jpeg.bytes().data(), static_cast<std::streamsize>(jpeg.size()));
    table << name << '\t' << headerEnd << '\n';
  }
  return 0;
}
