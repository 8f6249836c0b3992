// Timeline lines: events, keys and modifiers, the run's limits, and what
// an error echoes of the line.
#include "run/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keys.h"
#include "input/input_error.h"
#include "sim/run/error_of.h"

namespace {

// Upper- and lower-case spellings of the same key and modifiers must parse to the same codes, with
// modifiers kept in the order written.
TEST(TimelineLine, KeyAndModifierNamesInAnyCase) {
  const auto upper = sim::ParseTimelineLine("key J SHIFT Rctrl", "t", 1);
  // The trailing "; comment" is dropped from the event's text, as is the space before it.
  const auto lower = sim::ParseTimelineLine("key j shift rctrl ; comment", "t", 2);
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(upper->key_code, OAPI_KEY_J);
  EXPECT_EQ(lower->key_code, OAPI_KEY_J);
  // SHIFT maps to the left shift key.
  EXPECT_EQ(upper->held_keys, (std::vector<int>{OAPI_KEY_LSHIFT, OAPI_KEY_RCONTROL}));
  EXPECT_EQ(lower->held_keys, upper->held_keys);
  EXPECT_EQ(lower->text, "key j shift rctrl");
  // A line that is only blanks and a comment yields no event.
  EXPECT_FALSE(sim::ParseTimelineLine("   ; nothing", "t", 3));
}

TEST(TimelineLine, StepsWithinTheLimits) {
  // The limit is inclusive: exactly 1000000000 steps is accepted and stored as kMaxStepsInRun.
  const auto most = sim::ParseTimelineLine("step 1000000000 1e-3", "t", 1);
  ASSERT_TRUE(most);
  EXPECT_EQ(most->step_count, sim::kMaxStepsInRun);
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"step 1000000001 1", "t:1: the step count must be 1 to 1000000000"},
      {"step 99999999999999999999 1", "t:1: malformed number \"99999999999999999999\""},
      {"step 0 1", "t:1: the step count must be 1 to 1000000000"},
      {"step 1 -1", "t:1: the step length must be a finite number of seconds above 0"},
      {"step 1 nan", "t:1: the step length must be a finite number of seconds above 0"},
      {"step 1 inf", "t:1: the step length must be a finite number of seconds above 0"},
      {"step 1 0", "t:1: the step length must be a finite number of seconds above 0"},
      {"step 1 1e999", "t:1: malformed number \"1e999\""},
      {"step 1 1 1", "t:1: unexpected \"1\""},
  };
  // A count or length too large for its type is "malformed" (1e999 overflows a double), not
  // range-checked; "t:1:" echoes the name and line number passed in.
  for (const auto& example : cases) {
    SCOPED_TRACE(example.line);
    EXPECT_EQ(ErrorOf([&] { sim::ParseTimelineLine(example.line, "t", 1); }), example.message);
  }
}

TEST(TimelineLine, RunLengthIsBoundedInStepsAndTime) {
  const auto events = [](const std::vector<const char*>& lines) {
    std::vector<sim::TimelineEvent> parsed;
    parsed.reserve(lines.size());
    // Every line here parses, so the result is dereferenced unchecked.
    for (const char* line : lines) parsed.push_back(*sim::ParseTimelineLine(line, "t", 1));
    return parsed;
  };
  // 500000000 + 500000000 sits exactly on the limit, so ErrorOf returns "".
  EXPECT_EQ(ErrorOf([&] {
              sim::CheckRunLength(events({"step 500000000 1", "step 500000000 1"}));
            }),
            "");
  EXPECT_EQ(ErrorOf([&] {
              sim::CheckRunLength(events({"step 500000000 1", "step 500000001 1"}));
            }),
            "the timeline's steps add up to more than 1000000000, the most in a run");
  // Each length is finite, but 2 × 1e308 overflows to infinity.
  EXPECT_EQ(ErrorOf([&] { sim::CheckRunLength(events({"step 2 1e308"})); }),
            "the timeline's steps add up to an endless time");
}

TEST(TimelineLine, UnknownNamesAndBadSizesAreEchoedSafely) {
  // The echo shows the two bytes as upper-case hex escapes and only 32 of the x's, then "...".
  const std::string long_token = "\x01\xff" + std::string(10000, 'x');
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"key F13", "t:1: unknown key name \"F13\""},
      {"key " + long_token, "t:1: unknown key name \"\\x01\\xFF" + std::string(32, 'x') + "...\""},
      {"key J hyper", "t:1: unknown modifier \"hyper\""},
      {"hud 1280x0", "t:1: bad HUD size \"1280x0\" (expected WIDTHxHEIGHT, both positive)"},
  };
  for (const auto& example : cases) {
    // Traced by message, since a line can be over 10000 bytes long.
    SCOPED_TRACE(example.message);
    EXPECT_EQ(ErrorOf([&] { sim::ParseTimelineLine(example.line, "t", 1); }), example.message);
  }
}

}  // namespace
