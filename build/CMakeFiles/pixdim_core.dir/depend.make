# Empty dependencies file for pixdim_core.
# This may be replaced when dependencies are built.
