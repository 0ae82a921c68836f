// How names are stored on POSIX: as bytes, which the file system keeps as
// they are given, whatever the locale says they spell.
#ifndef PIXDIM_PLATFORM_NATIVE_NAME_H_
#define PIXDIM_PLATFORM_NATIVE_NAME_H_

using NativeChar = char;

#endif  // PIXDIM_PLATFORM_NATIVE_NAME_H_
