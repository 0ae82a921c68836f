// Placeholder: replaced by the real implementation.
#include <cstdlib>
#include "help/help.h"
#include "platform/platform.h"
const char* const programVersion = "1.16";
void showHelp(const char*) { writeFormatted(OutputStream::standardOutput, "pixdim %s\n", programVersion); endProcess(1); }
const char* buildDate() { return ""; }
const char* formatBuildDate(const char*) { return ""; }
char* programBaseName(const char*) { return nullptr; }
bool equalBytes(const char*, const char*, size_t) { return false; }
