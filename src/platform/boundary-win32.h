// The encoding boundary of the Win32 platform layer: the program speaks
// code page 932, the system UTF-16.  Only the Win32 platform layer
// includes this header.
#ifndef PIXDIM_PLATFORM_BOUNDARY_WIN32_H_
#define PIXDIM_PLATFORM_BOUNDARY_WIN32_H_

#include <string>
#include <vector>

// Program text as UTF-16 and back; a byte that is no code page 932
// character, or a character code page 932 lacks, becomes one "?".  The
// offsets of the "?" that stand for lacked characters are appended to
// *lostAt when given.
std::wstring wideFromProgramText(const std::string& programText);
std::string programTextFromWide(const std::wstring& wide,
                                std::vector<size_t>* lostAt = nullptr);

#endif  // PIXDIM_PLATFORM_BOUNDARY_WIN32_H_
