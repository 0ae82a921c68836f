// Placeholder: replaced by the real implementation.
#include "jpeg/jpeg.h"
ScanStatus inspectJpeg(FILE*, JpegInfo*, bool) { return readFailure; }
ScanStatus scanMarkers(FILE*, JpegInfo*, bool) { return readFailure; }
uint32_t readUint16BE(FILE*) { return 0xFFFF; }
