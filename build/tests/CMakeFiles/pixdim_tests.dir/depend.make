# Empty dependencies file for pixdim_tests.
# This may be replaced when dependencies are built.
