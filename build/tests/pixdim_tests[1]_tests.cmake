set(  pixdim_tests_TESTS)
