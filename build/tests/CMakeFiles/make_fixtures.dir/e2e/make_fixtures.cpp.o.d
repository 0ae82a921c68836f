tests/CMakeFiles/make_fixtures.dir/e2e/make_fixtures.cpp.o: \
 /work/main/tests/e2e/make_fixtures.cpp /usr/include/stdc-predef.h
