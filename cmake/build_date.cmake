# The day of the build, in one place for the help screen's banner and the
# manual page: today, or the day of SOURCE_DATE_EPOCH for a reproducible
# build (string(TIMESTAMP) reads it; its day is taken in UTC, as compilers
# take it).  PIXDIM_BUILD_DATE is yyyy-mm-dd;
# PIXDIM_COMPILER_DATE is the same day as a compiler's __DATE__ spells it
# ("Feb  8 2003"), the text the help screen formats.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP PIXDIM_BUILD_DATE "%Y-%m-%d" UTC)
else()
  string(TIMESTAMP PIXDIM_BUILD_DATE "%Y-%m-%d")
endif()
string(REPLACE "-" ";" pixdim_date_parts ${PIXDIM_BUILD_DATE})
list(GET pixdim_date_parts 0 pixdim_year)
list(GET pixdim_date_parts 1 pixdim_month)
list(GET pixdim_date_parts 2 pixdim_day)
math(EXPR pixdim_month_at "(${pixdim_month} - 1) * 3")
string(SUBSTRING "JanFebMarAprMayJunJulAugSepOctNovDec" ${pixdim_month_at} 3
       pixdim_month_name)
string(REGEX REPLACE "^0" " " pixdim_day ${pixdim_day})
set(PIXDIM_COMPILER_DATE "${pixdim_month_name} ${pixdim_day} ${pixdim_year}")

# The help screen's banner and the manual page (cmake/install.cmake) say
# the same day: a test of the Linux program, once every target is known.
function(_pixdim_build_date_test)
  if(PIXDIM_TESTS AND NOT WIN32)
    add_test(NAME help_manual_date
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/help/manual_date_test.sh
                     $<TARGET_FILE:pixdim> ${PROJECT_BINARY_DIR}/doc/pixdim.1)
    set_tests_properties(help_manual_date PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _pixdim_build_date_test)
