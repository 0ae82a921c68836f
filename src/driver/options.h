// The option language: one option argument applied to the settings.
#ifndef PIXDIM_DRIVER_OPTIONS_H_
#define PIXDIM_DRIVER_OPTIONS_H_

// Applies every option word of one option argument (switch byte included)
// to `settings`.  Unknown bytes are skipped; it never fails.
void parseOption(const char* argument);

#endif  // PIXDIM_DRIVER_OPTIONS_H_
