// Placeholder: replaced by the real implementation.
#include "report/report.h"
ColumnWidths columnWidths;
const char* processTypeLabel(int32_t) { return ""; }
int processArgument(const char*, int32_t) { return 1; }
int reportFile(const char*, const char*, int32_t) { return 1; }
