// Placeholder: replaced by the real implementation.
#include "driver/driver.h"
bool expandWildcards(int*, char***) { return true; }
bool appendArgument(ArgumentList*, char*) { return true; }
bool expandPattern(ArgumentList*, char*, const char*) { return true; }
void sortNewArguments(ArgumentList*, size_t) {}
const char* nextMatch(const char*) { return nullptr; }
int compareNoCase(const char*, const char*) { return 0; }
