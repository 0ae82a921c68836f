// Placeholder: replaced by the real implementation.
#include "jpeg/jpeg.h"
ScanStatus readExifResolution(FILE*, const TiffInfo&) { return readFailure; }
int32_t readTiffInteger(FILE*, uint32_t*) { return 0; }
double readTiffReal(FILE*, int64_t) { return 0; }
uint32_t readUint16LE(FILE*) { return 0xFFFF; }
uint32_t readUint32LE(FILE*) { return 0xFFFFFFFF; }
uint32_t readUint32BE(FILE*) { return 0xFFFFFFFF; }
double readDoubleLE(FILE*) { return 0; }
double readDoubleBE(FILE*) { return 0; }
