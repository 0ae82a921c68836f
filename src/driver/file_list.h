// The file arguments of a run once the long options of the file list are
// applied: "--recursive" replaces every directory argument, in place, by
// the JPEG files beneath it (driver/tree.h), and "--files0-from=FILE"
// adds the NUL-separated names of FILE ("-": standard input) after the
// command line's arguments (driver/names0.h).
#ifndef PIXDIM_DRIVER_FILE_LIST_H_
#define PIXDIM_DRIVER_FILE_LIST_H_

#include "platform/platform.h"

struct FileListing {
  bool recursive = false;
  const Argument* namesFrom = nullptr;  // the last --files0-from argument
};

// True, with the option recorded in *listing, when `argument` is
// "--recursive" or begins with "--files0-from=" and no file of that name
// exists: on every platform, whatever the switch character.
bool takeFileListOption(const Argument& argument, FileListing* listing);

// The stored name of the list file that a --files0-from argument names.
const NativeChar* listFileOf(const Argument& argument);

// Replaces the arguments by the run's file list: with `recursive`, every
// file argument that is a directory by the files its walk finds (an
// unreadable folder as an argument noted unreadableDirectory); then every
// name of the list, never expanded and never an option (an empty one
// noted emptyName), walked too where it is a directory.  The new vector
// ends in an empty entry as the old one does.  Ends the process through
// fatalStop where the list cannot be opened or read, or memory ran out.
void buildFileList(const FileListing& listing, int* argumentCount,
                   Argument** arguments);

#endif  // PIXDIM_DRIVER_FILE_LIST_H_
