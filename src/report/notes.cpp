// The warning lines of names that the program judged before any pass: a
// folder a walk could not read, an empty name of a list.

#include <cstring>

#include "platform/platform.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

const char* noteText(ArgumentNote note) {
  return note == ArgumentNote::unreadableDirectory ? ":アクセス不能\n"
                                                   : ":空のファイル名\n";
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
  const char* text = noteText(argument.note);
  // The line's length, counted as the other warning lines count theirs.
  int32_t length = static_cast<int32_t>(strlen(text));
  pagerBeforeLine(maxOf(nameWidth, name.columns) + length, pagerPrompt);
  pagedPrintfNamed(name, nameWidth, "%s", text);
  return 1;
}
