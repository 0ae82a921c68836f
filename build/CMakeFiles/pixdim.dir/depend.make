# Empty dependencies file for pixdim.
# This may be replaced when dependencies are built.
