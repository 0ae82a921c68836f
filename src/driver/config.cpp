// Placeholder: replaced by the real implementation.
#include <cstdlib>
#include "driver/driver.h"
#include "platform/platform.h"
const char* (*configEnvironment)(const char*) = environmentValue;
char* locateProgramPath(const char*) { return runningProgramFile(); }
char* configPathOf(const char*) { return nullptr; }
void loadConfigFile(const char*, char*) {}
void listConfigOptions(const char*, char) {}
int readConfigChar(FILE*, LineEnd*) { return -1; }
ConfigLineStatus readConfigLine(char*, size_t, FILE*, LineEnd*) { return endOfFile; }
void expandVariables(char*, size_t, char*, size_t) {}
const char* extractBetween(const char*, char*, size_t, const char*, const char*) { return nullptr; }
char* replaceFirst(char*, const char*, const char*) { return nullptr; }
char* insertText(char* t, size_t, const char*) { return t; }
int whiteSpaceKind(const char*) { return 0; }
