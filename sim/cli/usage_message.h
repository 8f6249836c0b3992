// The parser's complaints in vantrel-sim's own words.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
class Validator;
}  // namespace CLI

namespace sim {

// The complaint, built from what the parser tells in kind (the type of its
// error, and the option concerned, found in the parser's state and the
// arguments) rather than from its sentences; an error this has no words for
// keeps the parser's own, on one line.
std::string UsageMessage(const CLI::ParseError& error, const CLI::App& app,
                         const std::vector<std::string>& arguments);

// A value given empty names nothing: a usage error, not the option left
// out. Every option that takes a value checks it with this.
CLI::Validator NotEmptyValue();

// Parses the command line: true when the program goes on, false when the
// help was asked for and is printed on standard output. Throws UsageError
// with the complaint and " (see --help)"; an option given as "--NAME=" with
// nothing after the "=" is such a complaint, not an option waiting for the
// next word.
bool ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace sim
