// readExifResolution over any bytes placed as the scanner meets a TIFF
// structure: six bytes into an Exif segment, so that the base of every
// offset is not the start of the stream.  Every output is wanted once, and
// then only the three the scanner asks for.

#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "jpeg/jpeg.h"

namespace {

// The explicit length keeps both zero bytes; built from the literal alone, the string would stop
// after "Exif" and the base would be 4, not 6.
const std::string exifPrefix("Exif\0\0", 6);

// Each member starts at a value that the checks below can tell from a correct result, so an output
// the call forgets to write shows up. For instance, photometric starts at 1 where a failed read
// must leave -1, and littleEndian at 7, which is neither 0 nor 1.
struct AllOutputs {
  int32_t imageWidth = 1, imageLength = 1, bitsTotal = 1, colorCount = 7;
  int32_t photometric = 1, compression = 1, stripOffsets = 1, colorMap = 1;
  int32_t littleEndian = 7;
  double xResolution = 1, yResolution = 1;
  int32_t resolutionUnit = 7;

  // The pointers lead into this object, so it must outlive the call that they are passed to.
  TiffInfo wanted() {
    TiffInfo outputs;
    outputs.imageWidth = &imageWidth;
    outputs.imageLength = &imageLength;
    outputs.bitsTotal = &bitsTotal;
    outputs.colorCount = &colorCount;
    outputs.photometric = &photometric;
    outputs.compression = &compression;
    outputs.stripOffsets = &stripOffsets;
    outputs.colorMap = &colorMap;
    outputs.littleEndian = &littleEndian;
    outputs.xResolution = &xResolution;
    outputs.yResolution = &yResolution;
    outputs.resolutionUnit = &resolutionUnit;
    return outputs;
  }

  // The values a failed read must leave, not the initializers above. littleEndian is not among
  // them, as it is checked against the byte-order mark whatever the status.
  bool atStartValues() const {
    return imageWidth == 0 && imageLength == 0 && bitsTotal == 0 &&
           colorCount == 0 && photometric == -1 && compression == 0 &&
           stripOffsets == 0 && colorMap == 0 && xResolution == 0.0 &&
           yResolution == 0.0 && resolutionUnit == 0;
  }
};

// One reader serves all three calls and each moves it, so this must come before every one of them.
void seekToBase(ByteReader* reader) {
  require(seekReaderTo(reader, static_cast<int64_t>(exifPrefix.size())) == 0,
          "seek to the base failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes =
      exifPrefix + std::string(reinterpret_cast<const char*>(data), size);

  AllOutputs all;
  FuzzReader reader(bytes);
  seekToBase(reader);
  ScanStatus status = readExifResolution(reader, all.wanted());
  require(status == success || status == readFailure ||
              status == emptyFile || status == foreignFile,
          "readExifResolution: a status it never produces");
  require(std::isfinite(all.xResolution) && std::isfinite(all.yResolution),
          "a resolution that is not finite");
  require(all.compression != 1, "Compression 1 not read as 0");
  if (status != success) {
    require(all.atStartValues(), "a failed read left values behind");
  } else if (all.bitsTotal < 24) {
    // For example, 8 bits give 256 colours, and 0 bits give 1. Below 24 the shift stays well
    // within int32_t.
    int32_t expected = all.bitsTotal <= 0 ? 1 : INT32_C(1) << all.bitsTotal;
    require(all.colorCount == expected, "colorCount is not 2^bitsTotal");
  } else {
    require(all.colorCount == 0, "colorCount set for 24 bits or more");
  }
  if (size >= 2 && (data[0] == 'I' || data[0] == 'M') && data[1] == data[0])
    require(all.littleEndian == (data[0] == 'I'), "littleEndian not the mark");

  // The scanner's request: three outputs, the rest left alone.
  double x = 0, y = 0;
  int32_t unit = 0;
  TiffInfo scannerOutputs;
  scannerOutputs.xResolution = &x;
  scannerOutputs.yResolution = &y;
  scannerOutputs.resolutionUnit = &unit;
  seekToBase(reader);
  ScanStatus again = readExifResolution(reader, scannerOutputs);
  require(again == status, "the status depends on the outputs wanted");
  // Exact comparison works because both values were found finite above; a NaN would differ even
  // from itself.
  require(x == all.xResolution && y == all.yResolution &&
              unit == all.resolutionUnit,
          "the resolution depends on the outputs wanted");

  seekToBase(reader);
  readExifResolution(reader, TiffInfo());  // nothing wanted
  return 0;
}
