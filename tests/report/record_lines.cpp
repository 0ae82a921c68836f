// Writes records for the parser check (records_parse_test.sh):
//   record_lines json NAME...  one JSON line per NAME, for a JFIF file in
//                              memory, then one for each error kind and
//                              for densities of every kind
//   record_lines tsv NAME...   the header line, then the same records as
//                              tab-separated lines

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "jpeg/jpeg.h"
#include "report/records.h"
#include "support/jpeg_builder.h"
#include "support/records.h"

namespace {

std::string jpegWith(const JpegBuilder& segments) {
  JpegBuilder file;
  file.soi().raw(segments.bytes()).dqt().sof(2, 8, 480, 640, 3);
  return file.dht().sos().padTo(40001).bytes();
}

void append(RecordSink* out, bool json, const FileRecord& record) {
  if (json)
    appendJsonRecord(out, record);
  else
    appendTsvRecord(out, record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (strcmp(argv[1], "json") != 0 && strcmp(argv[1], "tsv") != 0)) {
    fprintf(stderr, "usage: record_lines json|tsv NAME...\n");
    return 2;
  }
  bool json = strcmp(argv[1], "json") == 0;
  RecordSink out = growingRecordSink();
  if (!json) appendTsvHeader(&out);
  std::string photo = jpegWith(JpegBuilder().jfif(1, 2, 1, 72, 72));
  for (int index = 2; index < argc; ++index)
    append(&out, json, recordOf(photo, argv[index]));

  append(&out, json, recordOf("", "empty.jpg"));
  append(&out, json, recordOf("GIF89a", "text.jpg"));
  append(&out, json, recordOf(JpegBuilder().soi().jfif().bytes(), "cut.jpg"));
  for (RecordError error : {RecordError::missing, RecordError::inaccessible}) {
    FileRecord record;
    record.name = "gone.jpg";
    record.error = error;
    record.message = utf8::fileErrorMessage(error, success);
    append(&out, json, record);
  }
  append(&out, json,
         recordOf(jpegWith(JpegBuilder().exif(exifTiff(1, 3, 145, 2, 3))),
                   "exif.jpg"));
  append(&out, json,
         recordOf(jpegWith(JpegBuilder().app(2, "\x95\x5C\x1b\"\\\t")),
                   "format.jpg"));
  FileRecord endless = recordOf(photo, "endless.jpg");
  endless.info.xResolution = std::numeric_limits<double>::infinity();
  endless.length = -1;
  append(&out, json, endless);
  if (out.full) return 1;
  fwrite(out.bytes, 1, out.length, stdout);
  releaseRecordSink(&out);
  return 0;
}
