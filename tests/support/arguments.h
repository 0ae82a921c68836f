// Command-line arguments made from texts, as the program makes them from
// what the system gives it.
#ifndef PIXDIM_TESTS_SUPPORT_ARGUMENTS_H_
#define PIXDIM_TESTS_SUPPORT_ARGUMENTS_H_

#include <string>
#include <vector>

#include "platform/platform.h"

// The argument whose text is `text` (code page 932), stored as the system
// spells that text, marked as an option as the flow marks it under the
// current settings.  It lives to the end of the test program.
Argument argumentOf(const std::string& text);

// The stored form of a path given as a text.
NativeString storedOf(const std::string& text);

// A whole argument vector, argument 0 included.
std::vector<Argument> argumentsOf(const std::vector<std::string>& texts);

#endif  // PIXDIM_TESTS_SUPPORT_ARGUMENTS_H_
