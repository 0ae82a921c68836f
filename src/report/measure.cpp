// Placeholder: replaced by the real implementation.
#include "report/report.h"
int measureArgument(const char*, int32_t*) { return 1; }
int measureFile(const char*, int32_t*) { return 1; }
void finishColumnWidths() {}
int32_t maxArgumentNameWidth(int, char**, bool) { return 0; }
