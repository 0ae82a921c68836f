// Paths as the wide file calls of Windows take them at any length: a
// plain path stops at MAX_PATH (260 units) unless the system allows long
// paths, and the "\\?\" form of its full path does not.  Only the Win32
// platform layer includes this header.
#ifndef PIXDIM_PLATFORM_API_PATH_WIN32_H_
#define PIXDIM_PLATFORM_API_PATH_WIN32_H_

// The path to hand to a call for `given`: `given` itself while its full
// path is short, so that every short path means what it always meant, else
// the "\\?\" form of its full path (GetFullPathNameW), on the heap until
// the ApiPath goes.  Where memory or the full path cannot be had, `given`:
// the call then fails as it would have.  Takes no lock and throws nothing,
// so workers use it too.
struct ApiPath {
  explicit ApiPath(const wchar_t* given);
  ~ApiPath();
  ApiPath(const ApiPath&) = delete;
  ApiPath& operator=(const ApiPath&) = delete;

  const wchar_t* path;
  wchar_t* owned = nullptr;
};

#endif  // PIXDIM_PLATFORM_API_PATH_WIN32_H_
