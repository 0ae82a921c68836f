# Empty dependencies file for make_fixtures.
# This may be replaced when dependencies are built.
