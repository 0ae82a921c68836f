// Placeholder: replaced by the real implementation.
#include "jpeg/jpeg.h"
const char* statusMessage(ScanStatus) { return ""; }
