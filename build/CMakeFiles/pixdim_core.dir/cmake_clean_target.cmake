file(REMOVE_RECURSE
  "libpixdim_core.a"
)
