// How names are stored on Windows: as UTF-16, which the wide calls of the
// system take and give.
#ifndef PIXDIM_PLATFORM_NATIVE_NAME_H_
#define PIXDIM_PLATFORM_NATIVE_NAME_H_

using NativeChar = wchar_t;

#endif  // PIXDIM_PLATFORM_NATIVE_NAME_H_
