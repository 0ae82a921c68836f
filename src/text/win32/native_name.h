// How names are stored on Windows: as UTF-16, which the wide calls of the
// system take and give; paths follow the Windows rules.
#ifndef PIXDIM_TEXT_NATIVE_NAME_H_
#define PIXDIM_TEXT_NATIVE_NAME_H_

using NativeChar = wchar_t;
constexpr bool nativeWindowsPaths = true;

#endif  // PIXDIM_TEXT_NATIVE_NAME_H_
