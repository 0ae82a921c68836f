/* Writes COUNT JPEG files laid out as cameras write them, for the
 * benchmark: an Exif segment with IFD0's resolution, a maker-note-sized
 * block and an embedded thumbnail (a JPEG of its own, frame and all), an
 * ICC profile segment, then the tables, the frame and entropy-coded data.
 * Every fourth file has a JFIF segment first, as many editors leave it.
 * Sizes run from about 15 KB to 230 KB; eighteen layouts repeat.
 *
 *   camera DIRECTORY COUNT
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char file[240 * 1024];
static size_t used;

static void put(const void* bytes, size_t count) {
  memcpy(file + used, bytes, count);
  used += count;
}
static void byte(int value) { file[used++] = (unsigned char)value; }
static void be16(unsigned value) { byte(value >> 8); byte(value & 0xFF); }
static void be32(unsigned long value) { be16(value >> 16); be16(value & 0xFFFF); }
static void fill(int value, size_t count) { memset(file + used, value, count); used += count; }

/* A segment's length field, filled in once the segment is written. */
static size_t open_segment(int marker) {
  byte(0xFF); byte(marker);
  size_t at = used;
  be16(0);
  return at;
}
static void close_segment(size_t at) {
  size_t length = used - at;
  file[at] = (unsigned char)(length >> 8);
  file[at + 1] = (unsigned char)(length & 0xFF);
}

/* The tables and the scan header of a three-component baseline image,
 * well formed, as readers that check them want. */
static void quantization_table(void) {
  size_t at = open_segment(0xDB);
  byte(0x00); fill(0x10, 64);
  close_segment(at);
}

static void huffman_table(void) {
  static const unsigned char counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1};
  size_t at = open_segment(0xC4);
  byte(0x00); put(counts, 16);
  for (int value = 0; value < 12; ++value) byte(value);
  close_segment(at);
}

static void frame_and_scan(unsigned height, unsigned width) {
  quantization_table();
  size_t at = open_segment(0xC0);
  byte(8); be16(height); be16(width); byte(3);
  for (int component = 1; component <= 3; ++component) {
    byte(component); byte(0x11); byte(0);
  }
  close_segment(at);
  huffman_table();
  at = open_segment(0xDA);
  byte(3);
  for (int component = 1; component <= 3; ++component) {
    byte(component); byte(0x00);
  }
  byte(0); byte(63); byte(0);
  close_segment(at);
}

static void thumbnail(size_t bytes) {
  byte(0xFF); byte(0xD8);
  frame_and_scan(120, 160);
  fill(0x5A, bytes); byte(0xFF); byte(0xD9);
}

static void exif(size_t maker_note, size_t thumb) {
  size_t at = open_segment(0xE1);
  put("Exif\0\0", 6);
  put("MM\0\x2A", 4); be32(8);
  be16(3);  /* IFD0: XResolution, YResolution, ResolutionUnit */
  be16(282); be16(5); be32(1); be32(8 + 2 + 36 + 4);
  be16(283); be16(5); be32(1); be32(8 + 2 + 36 + 4 + 8);
  be16(296); be16(3); be32(1); be16(2); be16(0);
  be32(0);
  be32(300); be32(1); be32(300); be32(1);
  fill(0x4D, maker_note);
  thumbnail(thumb);
  close_segment(at);
}

static void make(int layout) {
  static const size_t maker[6] = {2000, 9000, 18000, 26000, 31000, 12000};
  static const size_t thumbs[3] = {4000, 9000, 14000};
  static const size_t bodies[6] = {8000, 40000, 90000, 140000, 180000, 60000};
  used = 0;
  byte(0xFF); byte(0xD8);
  if (layout % 4 == 3) {
    size_t at = open_segment(0xE0);
    put("JFIF\0\x01\x01\x01\0\x48\0\x48\0\0", 14);
    close_segment(at);
  }
  exif(maker[layout % 6], thumbs[layout % 3]);
  size_t at = open_segment(0xE2);
  put("ICC_PROFILE\0\x01\x01", 14); fill(0x22, 3000 + 200 * (size_t)layout);
  close_segment(at);
  frame_and_scan(3000, 4000);
  fill(0x5A, bodies[layout % 6] + 1000 * (size_t)layout);
  byte(0xFF); byte(0xD9);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: camera DIRECTORY COUNT\n");
    return 2;
  }
  long count = atol(argv[2]);
  for (long index = 0; index < count; ++index) {
    make((int)(index % 18));
    char path[4096];
    snprintf(path, sizeof path, "%s/DSC%05ld.jpg", argv[1], index);
    FILE* out = fopen(path, "wb");
    if (out == NULL || fwrite(file, 1, used, out) != used || fclose(out) != 0) {
      perror(path);
      return 1;
    }
  }
  return 0;
}
