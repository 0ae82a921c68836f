// The warning texts in UTF-8: messages.cpp compiled once more.  This file
// holds no text, so its build copy is itself; the one it includes is read
// from the source folder, where it is UTF-8.  The path names the folder
// for that: a bare "messages.cpp" would be the code page 932 copy beside
// this one's.

#define PIXDIM_UTF8_MESSAGES
#include "jpeg/messages.cpp"
