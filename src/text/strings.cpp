// Placeholder: replaced by the real implementation.
#include "text/text.h"
bool isLeadByte(unsigned char) { return false; }
bool isTrailByte(unsigned char) { return false; }
ByteKind byteKindAt(const char*, size_t) { return ByteKind::single; }
const char* findCharDbcs(const char*, unsigned char) { return nullptr; }
char* findCharDbcs(char*, unsigned char) { return nullptr; }
const char* findLastCharDbcs(const char*, unsigned char) { return nullptr; }
char* findLastCharDbcs(char*, unsigned char) { return nullptr; }
const char* findTextDbcs(const char*, const char*) { return nullptr; }
char* findTextDbcs(char*, const char*) { return nullptr; }
char* copyBounded(char* d, const char*, size_t) { *d = 0; return d; }
char* duplicateString(const char*) { return nullptr; }
char* trimLeadingSpace(char* t) { return t; }
bool startsWith(const char*, const char*) { return false; }
bool startsWithNoCase(const char*, const char*) { return false; }
bool equalText(const char*, const char*) { return false; }
bool equalNoCase(const char*, const char*) { return false; }
int countDigits(uint32_t) { return 1; }
int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
