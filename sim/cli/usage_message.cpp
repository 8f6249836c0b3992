/*
 * Turns the command-line parser's failures into short complaints, chosen by the type of error and
 * by what the parser recorded, rather than by its wording. ParseCommandLine first scans the raw
 * arguments for "--NAME=" with no value, then parses; an unknown option or extra operand is named
 * by Extras, an option given too often or left without a value by Mismatch, and anything else
 * keeps the parser's text on one line.
 */
#include "cli/usage_message.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "input/input_error.h"

namespace sim {

namespace {

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The words, an empty one shown as "".
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    // {"a", "", "b"} gives: a "" b.
    text += (text.empty() ? "" : " ") + (word.empty() ? std::string("\"\"") : word);
  }
  return text;
}

// What the program's one operand is, in lower case: "scenario".
std::string OperandName(const CLI::App& app) {
  const std::vector<const CLI::Option*> operands =
      app.get_options([](const CLI::Option* option) { return option->get_positional(); });
  // With no positional option the word is "operand"; a name such as "Scenario" becomes "scenario".
  std::string name = operands.empty() ? "operand" : operands.front()->get_name();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  return name;
}

// Words the command line holds that no option or place takes. After "--"
// every word is an operand, however it starts.
std::string Extras(std::vector<std::string> extras, const std::string& operand) {
  // extras must not be empty; UsageMessage calls this only when the parser left words over.
  const bool operands = extras.front() == "--";
  if (operands) extras.erase(extras.begin());
  const std::string first = extras.empty() ? "" : extras.front();
  // A lone "-" is longer than nothing but not than 1, so it counts as an operand; {"--frobnicate"}
  // gives "unknown option --frobnicate", while {"--", "-x"} gives "one scenario at most: -x is one
  // more".
  if (!operands && first.size() > 1 && first.front() == '-') {
    return "unknown option " + first;
  }
  return "one " + operand + " at most: " + Joined(extras) + " is one more";
}

// An option given a wrong number of values: more times than it takes one, or
// named last with its value missing. Empty when no option is found so.
std::string Mismatch(const CLI::App& app, const std::vector<std::string>& arguments) {
  const std::vector<const CLI::Option*> options = app.get_options();
  for (const CLI::Option* option : options) {
    // An option that takes one value but was given twice is caught first, before any missing
    // value.
    if (option->get_items_expected_max() == 1 && option->count() > 1) {
      return option->get_name() + ": given " + std::to_string(option->count()) +
             " times; it takes one value";
    }
  }
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument.front() != '-') continue;
    // "--mach=0.8" is looked up as "--mach".
    const std::string name = argument.substr(0, argument.find('='));
    for (const CLI::Option* option : options) {
      if (option->check_name(name) &&
          option->count() < static_cast<size_t>(option->get_items_expected_min())) {
        return option->get_name() + ": a value is missing (" + option->get_type_name() + ")";
      }
    }
  }
  // Empty, so UsageMessage falls back on the parser's own words.
  return "";
}

// The first "--NAME=" with nothing after the "=", before any "--"; "".
std::string EmptyAfterEquals(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument.size() > 3 && argument.compare(0, 2, "--") == 0 && argument.back() == '=' &&
        argument.find('=') == argument.size() - 1) {
      return argument.substr(0, argument.size() - 1);
    }
  }
  return "";
}

}  // namespace

CLI::Validator NotEmptyValue() {
  // The validator returns an empty string when the value is accepted, and "empty value" when it is
  // not.
  return {[](const std::string& value) { return value.empty() ? std::string("empty value") : ""; },
          "", "not empty"};
}

std::string UsageMessage(const CLI::ParseError& error, const CLI::App& app,
                         const std::vector<std::string>& arguments) {
  // A complaint about extras with nothing left over falls through to the parser's text.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty()) {
    return Extras(app.remaining(), OperandName(app));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    std::string mismatch = Mismatch(app, arguments);
    if (!mismatch.empty()) return mismatch;
  }
  return OneLine(error.what());
}

bool ParseCommandLine(CLI::App& app, int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string empty = EmptyAfterEquals(arguments);
  // Checked on the raw words before parsing, so "--hud=" is refused at once rather than handled by
  // the parser.
  if (!empty.empty()) throw UsageError(empty + ": empty value (see --help)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    // The help goes to standard output and the program stops without error.
    return false;
  } catch (const CLI::ParseError& error) {
    throw UsageError(UsageMessage(error, app, arguments) + " (see --help)");
  }
  return true;
}

}  // namespace sim
