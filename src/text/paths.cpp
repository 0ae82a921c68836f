// Placeholder: replaced by the real implementation.
#include "text/text.h"
const char* extensionOf(const char*, PathStyle) { return nullptr; }
char* replaceExtension(char* p, const char*, PathStyle) { return p; }
char* directoryPart(char*, PathStyle) { return nullptr; }
char* joinPath(char* d, const char*, const char*, PathStyle) { *d = 0; return d; }
const char* baseNameOf(const char* p, PathStyle) { return p; }
char* realCaseName(const char*, PathStyle) { return nullptr; }
void fitNameToWidth(char* d, const char*, int32_t, bool, PathStyle) { *d = 0; }
int32_t fileAttributes(const char* p, PathStyle s) { return fileAttributesWith(p, s, queryFileAttributes); }
int32_t fileAttributesWith(const char* p, PathStyle, AttributeQuery q) { return q(p); }
