/*
 * Reads timeline files into events. Each non-blank line starts with a verb, step, key or hud,
 * followed by its words. ReadTimelineFile numbers the lines from 1 and passes each one to
 * ParseTimelineLine. That function takes the words through a LineReader, which throws InputError
 * naming the file and line. Key and modifier names map to the simulator's key codes through two
 * fixed tables, which KeyNames and ModifierNames list and NameOfKey reverses. CheckRunLength
 * checks the sum of a whole list of step events.
 */
#include "run/timeline.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "host/keys.h"
#include "input/input_error.h"
#include "input/text.h"

namespace sim {

namespace {

// The names of the simulator's key codes that timelines use.
struct KeyName {
  std::string_view name;
  int code;
};
// The names must be upper case, because Find compares them with the upper-cased input; the digits
// pass through toupper unchanged.
const KeyName kKeys[] = {
    {"ESCAPE", OAPI_KEY_ESCAPE}, {"1", OAPI_KEY_1},           {"2", OAPI_KEY_2},
    {"3", OAPI_KEY_3},           {"4", OAPI_KEY_4},           {"5", OAPI_KEY_5},
    {"6", OAPI_KEY_6},           {"7", OAPI_KEY_7},           {"8", OAPI_KEY_8},
    {"9", OAPI_KEY_9},           {"0", OAPI_KEY_0},           {"TAB", OAPI_KEY_TAB},
    {"Q", OAPI_KEY_Q},           {"W", OAPI_KEY_W},           {"E", OAPI_KEY_E},
    {"R", OAPI_KEY_R},           {"T", OAPI_KEY_T},           {"Y", OAPI_KEY_Y},
    {"U", OAPI_KEY_U},           {"I", OAPI_KEY_I},           {"O", OAPI_KEY_O},
    {"P", OAPI_KEY_P},           {"RETURN", OAPI_KEY_RETURN}, {"A", OAPI_KEY_A},
    {"S", OAPI_KEY_S},           {"D", OAPI_KEY_D},           {"F", OAPI_KEY_F},
    {"G", OAPI_KEY_G},           {"H", OAPI_KEY_H},           {"J", OAPI_KEY_J},
    {"K", OAPI_KEY_K},           {"L", OAPI_KEY_L},           {"Z", OAPI_KEY_Z},
    {"X", OAPI_KEY_X},           {"C", OAPI_KEY_C},           {"V", OAPI_KEY_V},
    {"B", OAPI_KEY_B},           {"N", OAPI_KEY_N},           {"M", OAPI_KEY_M},
    {"SPACE", OAPI_KEY_SPACE},
};
const KeyName kModifiers[] = {
    {"SHIFT", OAPI_KEY_LSHIFT},   {"RSHIFT", OAPI_KEY_RSHIFT}, {"CTRL", OAPI_KEY_LCONTROL},
    {"RCTRL", OAPI_KEY_RCONTROL}, {"ALT", OAPI_KEY_LALT},      {"RALT", OAPI_KEY_RALT},
};

// Key and modifier names are the same in any case.
template <typename Table>
const KeyName* Find(const Table& table, std::string name) {
  // The name is taken by value so it can be upper-cased in place: "shift" becomes "SHIFT" and
  // matches.
  for (char& letter : name) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  }
  for (const KeyName& key : table) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

template <typename Table>
std::string_view NameIn(const Table& table, int code) {
  for (const KeyName& key : table) {
    // An unknown code gives an empty view, which NameOfKey uses to fall back to the modifier
    // table.
    if (key.code == code) return key.name;
  }
  return {};
}

template <typename Table>
std::vector<std::string_view> Names(const Table& table) {
  std::vector<std::string_view> names;
  // The views point into the tables' string literals, so they stay valid for the whole program.
  for (const KeyName& key : table) names.push_back(key.name);
  return names;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  // The whole word must be the number: "10s" fails on ptr, "" fails on ec. A leading '+' or blank
  // is rejected by from_chars.
  return result.ec == std::errc() && result.ptr == end;
}

class LineReader {
 public:
  // The comment is cut off before the words are split on white space. file_ is a reference, so the
  // caller's string must outlive the reader.
  LineReader(const std::string& text, const std::string& file, LineNumber line)
      : words_(std::string(WithoutComment(text))), file_(file), line_(line) {}

  bool Next(std::string& word) { return static_cast<bool>(words_ >> word); }

  std::string Word(const char* what) {
    std::string word;
    if (!Next(word)) throw Error(std::string("missing ") + what);
    return word;
  }

  template <typename Number>
  Number Read(const char* what) {
    const std::string word = Word(what);
    Number number{};
    if (!ParseNumber(word, number)) throw Error("malformed number \"" + Echoed(word) + "\"");
    return number;
  }

  void End() {
    std::string extra;
    if (Next(extra)) throw Error("unexpected \"" + Echoed(extra) + "\"");
  }

  // Returns the error rather than throwing it, so callers write "throw reader.Error(...)", and
  // every message carries the file and line.
  InputError Error(const std::string& message) const { return {file_, line_, message}; }

 private:
  std::istringstream words_;
  const std::string& file_;
  LineNumber line_;
};

}  // namespace

bool ParseHudSize(const std::string& text, int& width, int& height) {
  // The text is split at the first 'x': "800x600" gives 800 and 600; "800x600x2" fails because
  // "600x2" is not a whole number; "0x5" and "x600" fail too.
  const size_t x = text.find('x');
  return x != std::string::npos && ParseNumber(std::string_view(text).substr(0, x), width) &&
         ParseNumber(std::string_view(text).substr(x + 1), height) && width > 0 && height > 0;
}

std::optional<TimelineEvent> ParseTimelineLine(const std::string& text, const std::string& file,
                                               LineNumber line) {
  LineReader reader(text, file, line);
  std::string verb;
  // A blank line, or one holding only a comment, gives no event and is skipped.
  if (!reader.Next(verb)) return std::nullopt;
  TimelineEvent event;
  if (verb == "step") {
    event.kind = TimelineEvent::Kind::kStep;
    event.step_count = reader.Read<std::int64_t>("step count");
    // Both numbers are read before either is range-checked, so "step 0" reports a missing step
    // length rather than the bad count.
    event.step_length = reader.Read<double>("step length");
    if (event.step_count <= 0 || event.step_count > kMaxStepsInRun) {
      throw reader.Error("the step count must be 1 to " + std::to_string(kMaxStepsInRun));
    }
    // The negated comparison also rejects NaN; isfinite rejects the infinities that from_chars can
    // parse.
    if (!(event.step_length > 0.0) || !std::isfinite(event.step_length)) {
      throw reader.Error("the step length must be a finite number of seconds above 0");
    }
    reader.End();
  } else if (verb == "key") {
    event.kind = TimelineEvent::Kind::kKey;
    const std::string name = reader.Word("key name");
    const KeyName* key = Find(kKeys, name);
    if (key == nullptr) throw reader.Error("unknown key name \"" + Echoed(name) + "\"");
    event.key_code = key->code;
    // Any number of modifiers may follow, none included; a repeated one is pushed again.
    for (std::string held; reader.Next(held);) {
      const KeyName* modifier = Find(kModifiers, held);
      if (modifier == nullptr) throw reader.Error("unknown modifier \"" + Echoed(held) + "\"");
      event.held_keys.push_back(modifier->code);
    }
  } else if (verb == "hud") {
    event.kind = TimelineEvent::Kind::kHud;
    const std::string size = reader.Word("HUD size");
    if (!ParseHudSize(size, event.hud_width, event.hud_height)) {
      throw reader.Error("bad HUD size \"" + Echoed(size) +
                         "\" (expected WIDTHxHEIGHT, both positive)");
    }
    std::string mode;
    // The mode is optional, but a word given in its place must be a whole number; End then rejects
    // anything after it.
    if (reader.Next(mode) && !ParseNumber(std::string_view(mode), event.hud_mode)) {
      throw reader.Error("malformed number \"" + Echoed(mode) + "\"");
    }
    reader.End();
  } else {
    throw reader.Error("unknown event \"" + Echoed(verb) + "\" (expected step, key or hud)");
  }
  std::istringstream words{std::string(WithoutComment(text))};
  // The event's text is its words rejoined with single blanks, without the comment; e.g. "step
  // 10   0.5" becomes "step 10 0.5".
  for (std::string word; words >> word;) event.text += (event.text.empty() ? "" : " ") + word;
  return event;
}

void CheckRunLength(const std::vector<TimelineEvent>& events) {
  std::int64_t steps = 0;
  double time = 0.0;
  for (const TimelineEvent& event : events) {
    if (event.kind != TimelineEvent::Kind::kStep) continue;
    steps += event.step_count;
    time += static_cast<double>(event.step_count) * event.step_length;
    // The sum is checked after each event, so the error comes as soon as it passes the limit.
    if (steps > kMaxStepsInRun) {
      throw InputError("the timeline's steps add up to more than " +
                       std::to_string(kMaxStepsInRun) + ", the most in a run");
    }
  }
  // Each step length is finite, yet the total can overflow: 10 steps of 1e300 seconds give
  // infinity, which stays infinite, so one check at the end is enough.
  if (!std::isfinite(time)) throw InputError("the timeline's steps add up to an endless time");
}

std::vector<std::string_view> KeyNames() { return Names(kKeys); }

std::vector<std::string_view> ModifierNames() { return Names(kModifiers); }

std::string_view NameOfKey(int code) {
  const std::string_view key = NameIn(kKeys, code);
  // Gives an empty view when neither table holds the code.
  return key.empty() ? NameIn(kModifiers, code) : key;
}

std::vector<TimelineEvent> ReadTimelineFile(const std::string& path) {
  std::ifstream file(path);
  // errno gives the system's reason for the failed open.
  if (!file) throw CannotRead(path, "timeline file", errno);
  std::vector<TimelineEvent> events;
  std::string text;
  // getline drops the '\n'; a '\r' left by a CRLF file counts as white space to >>, so those lines
  // still parse.
  for (LineNumber line = 1; std::getline(file, text); ++line) {
    if (auto event = ParseTimelineLine(text, path, line)) events.push_back(std::move(*event));
  }
  // Reading stops at the end of the file or on an error; only bad() marks a failed read, as
  // opposed to the normal end.
  if (file.bad()) throw CannotRead(path, "timeline file", errno);
  return events;
}

}  // namespace sim
