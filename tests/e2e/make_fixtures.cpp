// Writes the small JPEG files that the end-to-end tests run the program
// on, built segment by segment.  Usage: make_fixtures DIRECTORY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/jpeg_builder.h"

namespace {

std::string directory;

void write(const std::string& name, const std::string& bytes) {
  std::ofstream out(directory + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of exactly `length` bytes: the header, a scan and EOI.
std::string padded(JpegBuilder header, size_t length) {
  return header.sos().padTo(length).bytes();
}

JpegBuilder jfifFrame(int major, int minor, int units, int x, int y, int sof,
                      int precision, int height, int width, int components) {
  JpegBuilder b;
  b.soi().jfif(major, minor, units, x, y).dqt();
  b.sof(sof, precision, height, width, components).dht();
  return b;
}

void writeWorkedExample() {
  write("photo1.jpg", padded(jfifFrame(1, 1, 1, 72, 72, 0, 8, 480, 640, 3), 40000));
  write("scan_0002.jpg",
        padded(jfifFrame(1, 2, 1, 300, 300, 2, 8, 768, 1024, 1), 100000));
}

void writeFormats() {
  JpegBuilder exif;
  exif.soi().exif(exifTiff(145, 2, 145, 2, 2, true)).dqt().sof(0, 8, 120, 160, 3);
  write("exif_72_5dpi.jpg", padded(exif, 6000));

  JpegBuilder exifCm;
  exifCm.soi().exif(exifTiff(2000000, 10000, 2000000, 10000, 3, false));
  exifCm.sof(1, 8, 200, 200, 3);
  write("exif_200dpc.jpg", padded(exifCm, 9000));

  // As a camera writes it: an Exif segment that a thumbnail makes long, an
  // ICC profile, and the frame well past the first read.
  JpegBuilder camera;
  std::string thumbnail(30000, '\xAB');
  camera.soi().exif(exifTiff(72, 1, 72, 1, 2, false) + thumbnail);
  camera.app(2, "ICC_PROFILE", std::string(3000, '\x11'));
  camera.dqt().sof(0, 8, 3000, 4000, 3).dht();
  write("camera_exif.jpg", padded(camera, 120000));

  // A header of 130 KB: an Exif segment and an ICC profile, each near the
  // largest a segment holds, before the frame.
  JpegBuilder large;
  large.soi().exif(exifTiff(300, 2) + std::string(65000, '\x5A'));
  large.app(2, "ICC_PROFILE", std::string(65000, '\x22'));
  large.dqt().sof(0, 8, 2000, 3000, 3).dht();
  write("header_130kb.jpg", padded(large, 200000));

  // Densities that only an exponent spells short: 2^64 as a FLOAT.
  TiffBuilder huge(true);
  huge.floatEntry(282, 18446744073709551616.0f).floatEntry(283, 18446744073709551616.0f);
  huge.shortEntry(296, 2);
  JpegBuilder hugeDensity;
  hugeDensity.soi().exif(huge.build()).sof(0, 8, 8, 8, 1);
  write("exif_2p64.jpg", padded(hugeDensity, 1000));

  // A portrait taken with the camera on its side: stored 160 x 120, shown
  // 120 x 160 (orientation 6).
  TiffBuilder turned;
  turned.rationalEntry(282, 72, 1).rationalEntry(283, 72, 1).shortEntry(296, 2);
  turned.shortEntry(274, 6);
  JpegBuilder portrait;
  portrait.soi().exif(turned.build()).dqt().sof(0, 8, 120, 160, 3);
  write("exif_turned.jpg", padded(portrait, 6000));
  // The same behind a JFIF segment, as edited photos carry it: the
  // orientation comes from the later Exif segment.
  JpegBuilder jfifPortrait;
  jfifPortrait.soi().jfif().exif(turned.build()).dqt().sof(0, 8, 120, 160, 3);
  write("jfif_exif_turned.jpg", padded(jfifPortrait, 6000));

  JpegBuilder jfxx;
  jfxx.soi().jfif(1, 2, 0, 1, 1).jfxx().sof(2, 8, 32, 32, 1);
  write("jfxx.jpg", padded(jfxx, 700));

  JpegBuilder adobe;
  adobe.soi().app(14, "Adobe", std::string("\x00\x64\x00\x00\x00\x00\x00", 7));
  adobe.sof(0, 8, 48, 64, 4);
  write("adobe_cmyk.jpg", padded(adobe, 3000));

  JpegBuilder bare;
  bare.soi().dqt().sof(3, 12, 10, 10, 3);
  write("bare_lossless12.jpg", padded(bare, 500));

  JpegBuilder aspect;
  aspect.soi().jfif(1, 10, 0, 2, 1).sof(9, 8, 64, 64, 3);
  write("aspect_2x1.jpg", padded(aspect, 2000));

  write("dnl_height0.jpg", padded(jfifFrame(1, 2, 1, 96, 96, 0, 8, 0, 32, 1), 900));
}

void writeFailures() {
  write("empty.jpg", "");
  write("not_jpeg.jpg", "This is not a JPEG file.\n");
  JpegBuilder noFrame;
  noFrame.soi().jfif().dqt().eoi();
  write("no_frame.jpg", noFrame.bytes());
  JpegBuilder cut;
  cut.soi().jfif().dqt().sof(0, 8, 480, 640, 3);
  write("cut_frame.jpg", cut.prefix(cut.size() - 12));  // inside X
  // JPEG-LS: its frame marker (0xF7) is none of the thirteen that end the
  // walk, which then never finds a frame.
  JpegBuilder jpegLs;
  jpegLs.soi().sof(0x37, 8, 16, 16, 3);
  write("jpeg_ls.jpg", padded(jpegLs, 400));
  // A second start-of-image has no length; read as one, it leads the walk
  // astray.
  JpegBuilder secondStart;
  secondStart.soi().jfif().soi().dqt().sof(0, 8, 480, 640, 3);
  write("second_soi.jpg", padded(secondStart, 600));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_fixtures DIRECTORY\n");
    return 2;
  }
  directory = argv[1];
  std::filesystem::create_directories(directory);
  writeWorkedExample();
  writeFormats();
  writeFailures();
  return 0;
}
