#include "support/arguments.h"

#include "settings/settings.h"

Argument argumentOf(const std::string& text) {
  // Kept reachable to the very end, after the static objects are gone, so
  // that the leak checker sees no loss.
  static std::vector<Argument>* made = new std::vector<Argument>;
  NativeString stored = storedNameOfText(text.c_str());
  Argument argument{};
  if (!newArgument(stored.c_str(), stored.size(), &argument)) abort();
  argument.option = isOptionArgument(argument);
  made->push_back(argument);
  return argument;
}

std::vector<Argument> argumentsOf(const std::vector<std::string>& texts) {
  std::vector<Argument> arguments;
  for (const std::string& text : texts) arguments.push_back(argumentOf(text));
  return arguments;
}

NativeString storedOf(const std::string& text) {
  return storedNameOfText(text.c_str());
}
