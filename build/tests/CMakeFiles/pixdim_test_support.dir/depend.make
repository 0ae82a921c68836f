# Empty dependencies file for pixdim_test_support.
# This may be replaced when dependencies are built.
