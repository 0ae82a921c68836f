file(REMOVE_RECURSE
  "libpixdim_test_support.a"
)
