# PIXDIM_SANITIZE builds everything (the program, the unit tests and the
# tools the end-to-end tests use) with AddressSanitizer, its leak checker,
# and UndefinedBehaviorSanitizer.  Every report ends the process, so a test
# that provokes one fails.  tools/sanitize.sh builds and runs this build.

option(PIXDIM_SANITIZE
       "Build with AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer"
       OFF)

if(PIXDIM_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "PIXDIM_SANITIZE needs a Linux build (GCC or Clang)")
  endif()
  # float-cast-overflow is not part of "undefined" with GCC; it guards the
  # conversions of densities and ratios to integers.  Float division by
  # zero stays allowed: an infinite ratio is a documented result.
  set(PIXDIM_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=all)
  add_compile_options(${PIXDIM_SANITIZER_FLAGS} -fno-omit-frame-pointer -g
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(${PIXDIM_SANITIZER_FLAGS})
endif()

# PIXDIM_SANITIZE_THREAD builds everything with ThreadSanitizer instead: the
# passes read files on several threads.
option(PIXDIM_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)

if(PIXDIM_SANITIZE_THREAD)
  if(WIN32 OR PIXDIM_SANITIZE)
    message(FATAL_ERROR "PIXDIM_SANITIZE_THREAD needs a Linux build without PIXDIM_SANITIZE")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=thread)
endif()
