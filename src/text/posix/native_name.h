// How names are stored on POSIX: as bytes, which the file system keeps as
// they are given, whatever the locale says they spell; "/" alone
// separates their components.
#ifndef PIXDIM_TEXT_NATIVE_NAME_H_
#define PIXDIM_TEXT_NATIVE_NAME_H_

using NativeChar = char;
constexpr bool nativeWindowsPaths = false;

#endif  // PIXDIM_TEXT_NATIVE_NAME_H_
