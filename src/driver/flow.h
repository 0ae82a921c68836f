// The program flow: the arguments walked once, up to two passes over the
// file arguments, and the exit code.
#ifndef PIXDIM_DRIVER_FLOW_H_
#define PIXDIM_DRIVER_FLOW_H_

#include "platform/platform.h"

// Runs the command over the (already expanded) arguments and returns the
// exit code: 0 when every file argument was reported, 2 otherwise.  The
// help screen, a quit key and fatalStop end the process with 1 instead.
int runProgram(int argumentCount, Argument* arguments);

#endif  // PIXDIM_DRIVER_FLOW_H_
