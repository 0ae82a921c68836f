// The warning lines of names that the program judged before any pass: a
// folder a walk could not read, an empty name of a list.

#include <cstring>

#include "jpeg/facts.h"
#include "platform/platform.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

const char* noteMessage(ArgumentNote note) {
  return note == ArgumentNote::unreadableDirectory
             ? fileErrorMessage(FileError::inaccessible, success)
             : emptyNameMessage();
}

}  // namespace

bool noteShown(ArgumentNote note) {
  return note == ArgumentNote::unreadableDirectory ? settings.warnError
                                                   : settings.warnNotExist;
}

int printNote(const Argument& argument, int32_t nameWidth) {
  if (!noteShown(argument.note)) return 1;
  ShownName name = {argument.stored, storedLength(argument.stored),
                    argument.text, strlen(argument.text), argument.columns};
  const char* message = noteMessage(argument.note);
  // The line's length, ":" and the line end included, counted as the other
  // warning lines count theirs.
  int32_t length = static_cast<int32_t>(strlen(message)) + 2;
  pagerBeforeLine(maxOf(nameWidth, name.columns) + length, pagerPrompt);
  pagedPrintfNamed(name, nameWidth, ":%s\n", message);
  return 1;
}
