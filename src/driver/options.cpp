// Placeholder: replaced by the real implementation.
#include "driver/driver.h"
void parseOption(const char*) {}
