// vantrel-sim's readers and writers on text in memory: scenario files and
// payload blocks, timeline lines, the HUD's calls as records, the progress
// line and the names that may reach a module.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/progress.h"
#include "core/recording_sketchpad.h"
#include "core/scenario.h"
#include "host/keys.h"
#include "input/input_error.h"
#include "input/text.h"
#include "run/addon_layout.h"
#include "run/flight.h"
#include "run/scenario_file.h"
#include "run/timeline.h"
#include "support/heap.h"
#include "support/scratch_folder.h"

namespace {

// The message of the InputError that f throws, or "" when it throws none.
template <typename Function>
std::string ErrorOf(Function f) {
  // Only sim::InputError is caught; any other exception leaves ErrorOf and fails the test, so an
  // error of another kind is never taken for no error at all.
  try {
    f();
  } catch (const sim::InputError& error) {
    return error.what();
  }
  // Reached only when f returns normally; the tests compare with this result to say that nothing
  // was thrown.
  return "";
}

// The path of a file in the folder that holds the text.
std::string WrittenFile(const ScratchFolder& folder, const char* name, const std::string& text) {
  std::string path = (folder.path() / name).string();
  // Binary mode, so the bytes reach the file exactly as given, with any \r or NUL included.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  // When the open fails, the EXPECT above records it and the path is still returned; the reader
  // under test then meets a missing file instead of the test writing through a null stream.
  if (file != nullptr) {
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
  }
  return path;
}

// A line's number past the range of a 32-bit int, as a scenario of more than
// 2^31 lines has them, is named as it is.
// The scenario reader counts lines past the range of a 32-bit number, as a
// text cut from a file of more than 2^32 lines does; so does a timeline line.
TEST(InputErrors, NameLinesPastTheRangeOfAnInt) {
  const sim::LineNumber before = 4'294'967'295;
  const auto entries = sim::ParseScenarioText("BEGIN_SHIPS\nR:vantrel\n  NPLS 1\nEND\nEND_SHIPS\n",
                                              "big.scn", before);
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].line, 4'294'967'297U);
  EXPECT_EQ(entries[0].line_numbers, std::vector<sim::LineNumber>{4'294'967'298});
  EXPECT_EQ(ErrorOf([&] { sim::ParseScenarioText("BEGIN_SHIPS\nno vessel\n", "big.scn", before); }),
            "big.scn:4294967297: expected a vessel \"Name:Class\" or END_SHIPS");
  // 3000000000 lies past a signed 32-bit int (2147483647) but below 2^32, and the message must
  // show it unchanged.
  EXPECT_EQ(ErrorOf([] { sim::ParseTimelineLine("jump", "big.timeline", 3'000'000'000); }),
            "big.timeline:3000000000: unknown event \"jump\" (expected step, key or hud)");
}

TEST(ScenarioFile, ReadsBlocksAndWritesThemBackTheSame) {
  const std::string text =
      "; a comment\n"
      "BEGIN_SHIPS\n"
      "Ring:vantrel   ; the ring\n"
      "  NPLS 2\n"
      "\n"
      "END\n"
      "P:payload\n"
      "\tMASS 5\r\n"
      "END\n"
      "END_SHIPS\n";
  // The comment after the vessel name, the blank line, the tab indent and the \r\n ending all
  // vanish from the entries: only NPLS 2 and MASS 5 remain.
  const std::vector<sim::ScenarioEntry> entries = sim::ParseScenarioText(text, "s.scn");
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].name, "Ring");
  EXPECT_EQ(entries[0].class_name, "vantrel");
  EXPECT_EQ(entries[0].line, 3U);
  EXPECT_EQ(entries[0].lines, std::vector<std::string_view>{"NPLS 2"});
  EXPECT_EQ(entries[0].line_numbers, std::vector<sim::LineNumber>{4});
  EXPECT_EQ(entries[1].lines, std::vector<std::string_view>{"MASS 5"});
  // Written back, each block line is indented by two spaces, and comments and blank lines are
  // gone.
  const std::string written = sim::ScenarioFileText(entries);
  EXPECT_EQ(written,
            "BEGIN_SHIPS\nRing:vantrel\n  NPLS 2\nEND\nP:payload\n  MASS 5\nEND\nEND_SHIPS\n");
  // Parsing the written text and writing it again gives the same text, so the written form is a
  // fixed point.
  EXPECT_EQ(sim::ScenarioFileText(sim::ParseScenarioText(written, "w.scn")), written);
}

// A file is read in blocks that grow to a megabyte: a scenario of several
// vessels whose blocks straddle a block's end, and the file reads as its
// text does, line numbers too.
TEST(ScenarioFile, AFileReadsAsItsTextAcrossTheReadsBlocks) {
  // The loop stops once the text passes 3.5 million bytes, more than three one-megabyte reads. The
  // padding of 0 to 96 dashes keeps vessels from meeting the read boundaries at one fixed offset.
  std::string text = "BEGIN_SHIPS\n";
  for (int vessel = 0; text.size() < 3'500'000; ++vessel) {
    text += "V" + std::to_string(vessel) + ":payload\n  MASS " + std::to_string(vessel) +
            "\n  ; a comment that pads the block " + std::string(vessel % 97, '-') + "\n  X " +
            std::to_string(vessel) + "\nEND\n";
  }
  text += "END_SHIPS";  // and no line end at the very end
  const ScratchFolder folder;
  const std::string path = WrittenFile(folder, "big.scn", text);
  // Each entry becomes its block text followed by its vessel's line number and every line's
  // number, so a difference in either text or numbering shows.
  const auto as_text = [](const sim::ScenarioEntry& entry) {
    std::string lines = sim::ScenarioBlockText(entry) + std::to_string(entry.line);
    for (const sim::LineNumber number : entry.line_numbers) lines += " " + std::to_string(number);
    return lines + "\n";
  };
  std::string read;
  sim::ReadScenarioFile(path, [&](const sim::ScenarioEntry& entry) { read += as_text(entry); });
  std::string parsed;
  for (const sim::ScenarioEntry& entry : sim::ParseScenarioText(text, "big.scn")) {
    parsed += as_text(entry);
  }
  // Guards against two empty results agreeing.
  EXPECT_GT(parsed.size(), 1'500'000U);
  // EXPECT_TRUE rather than EXPECT_EQ keeps megabytes of text out of a failure message.
  EXPECT_TRUE(read == parsed) << "the file reads otherwise than its text";
}

// Outside a vessel's block nothing already read is held: long comments
// before BEGIN_SHIPS, between the blocks and after END_SHIPS take no more
// memory than a few of the reader's largest reads, each less than one of them.
TEST(ScenarioFile, TextOutsideTheBlocksIsNotHeld) {
  // Each comment line is 81 bytes, and the loop stops at 6 MiB. The five pads therefore make a
  // file of more than 30 MiB.
  std::string comments;
  while (comments.size() < (6U << 20)) comments += "; " + std::string(78, 'c') + "\n";
  const std::string text = comments + "BEGIN_SHIPS\n" + comments + "A:payload\n  MASS 1\nEND\n" +
                           comments + "B:payload\n  MASS 2\nEND\n" + comments + "END_SHIPS\n" +
                           comments;
  const ScratchFolder folder;
  const std::string path = WrittenFile(folder, "padded.scn", text);
  int blocks = 0;
  // Only the difference over the call is used, so allocations made earlier in the test do not
  // count.
  const size_t before = sim::heap_probe().allocated_bytes;
  sim::ReadScenarioFile(path, [&blocks](const sim::ScenarioEntry&) { ++blocks; });
  const size_t allocated = sim::heap_probe().allocated_bytes - before;
  EXPECT_EQ(blocks, 2);
  // 5 MiB is less than one 6 MiB pad, so holding any whole pad would fail this.
  EXPECT_LT(allocated, 5U << 20) << "of a file of " << text.size() << " bytes";
}

TEST(ScenarioFile, MalformedTextIsNamedByLine) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"Ring:vantrel\n", "s.scn:1: expected BEGIN_SHIPS"},
      {"BEGIN_SHIPS\nRing vantrel\n", "s.scn:2: expected a vessel \"Name:Class\" or END_SHIPS"},
      {"BEGIN_SHIPS\n:vantrel\n", "s.scn:2: expected a vessel \"Name:Class\" or END_SHIPS"},
      {"BEGIN_SHIPS\nRing:\n", "s.scn:2: expected a vessel \"Name:Class\" or END_SHIPS"},
      {"BEGIN_SHIPS\nRing:vantrel\n  NPLS 1\n", "s.scn:2: vessel \"Ring\" has no END"},
      {"BEGIN_SHIPS\nEND_SHIPS\nmore\n", "s.scn:3: text after END_SHIPS"},
      {"BEGIN_SHIPS\n", "s.scn: no END_SHIPS"},
      {std::string("BEGIN_SHIPS\nRing:vantrel\n  STATUS ") + '\0' + "\nEND\nEND_SHIPS\n",
       "s.scn:3: a NUL character"},
  };
  for (const auto& example : cases) {
    // Several cases share a message, so the input text is what tells a failure apart.
    SCOPED_TRACE(example.text);
    EXPECT_EQ(ErrorOf([&] { sim::ParseScenarioText(example.text, "s.scn"); }), example.message);
  }
}

sim::ScenarioEntry PayloadBlock(const std::vector<std::string>& lines) {
  sim::ScenarioEntry entry;
  entry.name = "P";
  entry.class_name = "payload";
  entry.line = 10;
  entry.lines = sim::LineViews(lines);
  for (size_t i = 0; i < lines.size(); ++i) entry.line_numbers.push_back(11 + static_cast<int>(i));
  return entry;
}

TEST(PayloadEntry, ReadsMassAttachmentAndPassesTheOtherLinesOn) {
  // The entry's views are into these lines.
  const std::vector<std::string> lines = {"STATUS Landed Moon", "MASS 42.25", "ATTACHED Ring:PL12",
                                          "X 1"};
  // ATTACHED sits at index 2, so its line is 11 + 2 = 13.
  const sim::PayloadEntry payload = sim::ReadPayloadEntry("s.scn", PayloadBlock(lines));
  EXPECT_EQ(payload.mass, 42.25);
  EXPECT_EQ(payload.parent, "Ring");
  EXPECT_EQ(payload.point_id, "PL12");
  EXPECT_EQ(payload.attached_line, 13);
  // Lines other than MASS and ATTACHED are passed on in their order.
  EXPECT_EQ(payload.others, (std::vector<std::string_view>{"STATUS Landed Moon", "X 1"}));
  // A payload with no ATTACHED line has no parent.
  EXPECT_EQ(sim::ReadPayloadEntry("s.scn", PayloadBlock({"MASS 0"})).parent, "");
}

TEST(PayloadEntry, BadOrRepeatedLinesAreErrors) {
  const struct {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"MASS 5", "MASS 6"}, "s.scn:12: a second MASS line (the first is line 11)"},
      {{"MASS 5", "ATTACHED R:PL1", "ATTACHED R:PL2"},
       "s.scn:13: a second ATTACHED line (the first is line 12)"},
      {{"ATTACHED R:PL1"}, "s.scn:10: payload \"P\" has no MASS"},
      {{"MASS -1"}, "s.scn:11: malformed number \"-1\" for MASS"},
      {{"MASS inf"}, "s.scn:11: malformed number \"inf\" for MASS"},
      {{"MASS 5kg"}, "s.scn:11: malformed number \"5kg\" for MASS"},
      {{"MASS 5", "ATTACHED Ring"}, "s.scn:12: expected ATTACHED <parent>:<port id>"},
      {{"MASS 5", "ATTACHED :PL1"}, "s.scn:12: expected ATTACHED <parent>:<port id>"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.message);
    EXPECT_EQ(ErrorOf([&] { sim::ReadPayloadEntry("s.scn", PayloadBlock(example.lines)); }),
              example.message);
  }
}

TEST(TimelineLine, KeyAndModifierNamesInAnyCase) {
  const auto upper = sim::ParseTimelineLine("key J SHIFT Rctrl", "t", 1);
  // Names match in any case, and the comment after ';' is dropped from the stored text.
  const auto lower = sim::ParseTimelineLine("key j shift rctrl ; comment", "t", 2);
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(upper->key_code, OAPI_KEY_J);
  EXPECT_EQ(lower->key_code, OAPI_KEY_J);
  // SHIFT gives the left shift key, while Rctrl names the right control key.
  EXPECT_EQ(upper->held_keys, (std::vector<int>{OAPI_KEY_LSHIFT, OAPI_KEY_RCONTROL}));
  EXPECT_EQ(lower->held_keys, upper->held_keys);
  EXPECT_EQ(lower->text, "key j shift rctrl");
  // A line holding only blanks and a comment gives no event, not an error.
  EXPECT_FALSE(sim::ParseTimelineLine("   ; nothing", "t", 3));
}

TEST(TimelineLine, StepsWithinTheLimits) {
  // 1000000000 is exactly kMaxStepsInRun, the largest count taken.
  const auto most = sim::ParseTimelineLine("step 1000000000 1e-3", "t", 1);
  ASSERT_TRUE(most);
  EXPECT_EQ(most->step_count, sim::kMaxStepsInRun);
  // A count of 0 or above the limit gets the range message, but a count too large to read at all
  // is malformed; so is 1e999, which overflows a double. nan, inf, 0 and negative lengths are read
  // and then refused.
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
  for (const auto& example : cases) {
    SCOPED_TRACE(example.line);
    EXPECT_EQ(ErrorOf([&] { sim::ParseTimelineLine(example.line, "t", 1); }), example.message);
  }
}

TEST(TimelineLine, RunLengthIsBoundedInStepsAndTime) {
  const auto events = [](const std::vector<const char*>& lines) {
    std::vector<sim::TimelineEvent> parsed;
    parsed.reserve(lines.size());
    // Every line here is a step, so each parse gives an event to dereference.
    for (const char* line : lines) parsed.push_back(*sim::ParseTimelineLine(line, "t", 1));
    return parsed;
  };
  // Two steps of 500000000 sum to exactly the limit and pass; one step more goes over.
  EXPECT_EQ(ErrorOf([&] {
              sim::CheckRunLength(events({"step 500000000 1", "step 500000000 1"}));
            }),
            "");
  EXPECT_EQ(ErrorOf([&] {
              sim::CheckRunLength(events({"step 500000000 1", "step 500000001 1"}));
            }),
            "the timeline's steps add up to more than 1000000000, the most in a run");
  // Two steps of 1e308 seconds make 2e308, more than the largest double, so the run's time is
  // endless.
  EXPECT_EQ(ErrorOf([&] { sim::CheckRunLength(events({"step 2 1e308"})); }),
            "the timeline's steps add up to an endless time");
}

TEST(TimelineLine, UnknownNamesAndBadSizesAreEchoedSafely) {
  // A control byte and a byte above 0x7f, then 10000 x's. The echo escapes both bytes, keeps 32
  // x's and ends in "...".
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
    SCOPED_TRACE(example.message);
    EXPECT_EQ(ErrorOf([&] { sim::ParseTimelineLine(example.line, "t", 1); }), example.message);
  }
}

TEST(Echo, CutsLongTokensAndEscapesBytes) {
  EXPECT_EQ(sim::Echoed("plain"), "plain");
  // The string is built with a length of 6 so that the NUL stays in it. NUL, DEL, 0xff and the
  // backslash each become \x and two upper-case hex digits.
  EXPECT_EQ(sim::Echoed(std::string("a\0b\x7f\xff\\", 6)), "a\\x00b\\x7F\\xFF\\x5C");
  EXPECT_EQ(sim::Echoed(std::string(100'000, 'x')), std::string(sim::kEchoLength, 'x') + "...");
  // A token of exactly kEchoLength is kept whole; only longer ones are cut.
  EXPECT_EQ(sim::Echoed(std::string(sim::kEchoLength, 'x')), std::string(sim::kEchoLength, 'x'));
}

// The HUD's calls reach the views as records: kinds, colours, positions, and
// exactly the characters the length says.
TEST(HudCalls, KeepEachCallOfTheFrame) {
  sim::RecordingSketchpad sketchpad;
  sketchpad.SetTextColor(0x66FF66);
  // The length 3 keeps only PL3 of the longer text.
  sketchpad.Text(10, 20, "PL3 Borealis", 3);
  const std::vector<sim::HudCall> calls = sim::HudCalls(sketchpad.calls());
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].kind, sim::HudCall::Kind::kSetTextColor);
  EXPECT_EQ(calls[0].colour, 0x66FF66U);
  EXPECT_EQ(calls[1].kind, sim::HudCall::Kind::kText);
  EXPECT_EQ(calls[1].x, 10);
  EXPECT_EQ(calls[1].y, 20);
  EXPECT_EQ(calls[1].text, "PL3");
}

// A terminal in memory and a clock the test sets.
class Progress : public ::testing::Test {
 protected:
  // fmemopen may fail and leave terminal null; the test then stops here, before any use.
  void SetUp() override { ASSERT_NE(terminal, nullptr); }
  void TearDown() override { std::fclose(terminal); }

  // What the terminal shows so far.
  std::string Shown() {
    // fmemopen's buffer shows the written text only after a flush.
    std::fflush(terminal);
    return buffer;
  }

  double now = 100.0;
  // Zero-filled, so the buffer reads as a C string that ends where the written text does.
  char buffer[512] = {};
  // Initialised after buffer, which it needs; the declaration order guarantees that.
  FILE* terminal = fmemopen(buffer, sizeof buffer, "w");
  // The clock reads the fixture's now, so a test moves time by assigning to it.
  sim::Progress::Clock clock = [this] { return now; };
};

TEST_F(Progress, QuietForASecondThenAFewTimesASecondThenCleared) {
  {
    sim::Progress progress(terminal, clock);
    // 0.9 s after the start, still within the first second, so nothing is drawn.
    now = 100.9;
    progress.Loading(7);
    progress.Stepping(50, 200);
    EXPECT_EQ(Shown(), "");
    now = 101.0;
    // At 101.0, one full second after 100.0, the loading line is drawn.
    progress.Loading(650000);
    now = 101.1;
    // Only 0.1 s after the last draw, so the step line is held back.
    progress.Stepping(100, 200);
    EXPECT_EQ(Shown(), "\rvantrel-sim: loading the scenario: 650000 vessels");
    now = 101.3;
    // 0.3 s after the draw at 101.0, the line is redrawn over the last one with \r and ESC[K.
    progress.Stepping(150, 200);
  }
  // Leaving the block destroys progress, and that erases its line: hence the final \r\x1b[K.
  EXPECT_EQ(Shown(),
            "\rvantrel-sim: loading the scenario: 650000 vessels"
            "\r\x1b[Kvantrel-sim: step 150 of 200 (75%)\r\x1b[K");
}

// Anything else written to the terminal comes after the line is erased, and
// the line comes back at the next redraw.
TEST_F(Progress, ClearedBeforeOtherTextAndDrawnAgainAfter) {
  sim::Progress progress(terminal, clock);
  // With nothing drawn yet, Clear writes nothing.
  progress.Clear();
  now = 102.0;
  progress.Stepping(10, 20);
  // Clearing twice in a row erases once: only one \r\x1b[K comes before row.
  progress.Clear();
  progress.Clear();
  std::fputs("row\n", terminal);
  now = 102.5;
  // 0.5 s after the last draw is enough to draw again.
  progress.Stepping(15, 20);
  EXPECT_EQ(Shown(),
            "\rvantrel-sim: step 10 of 20 (50%)\r\x1b[Krow\n\rvantrel-sim: step 15 of 20 (75%)");
  progress.Clear();
}

TEST(AddonLayout, PlainNamesOnly) {
  // The accepted names use letters, digits, '-' and '_', joined by single slashes. The refused
  // ones add an empty name, a dot, a space, a backslash, a byte above 0x7f, or a leading, trailing
  // or doubled slash.
  for (const char* name : {"vantrel", "Sub/vantrel", "a-b_C9", "A/B/c"}) {
    EXPECT_TRUE(sim::IsPlainName(name)) << name;
  }
  for (const char* name :
       {"", "../x", "a/../b", "/abs", "a/", "a//b", "./a", "a.b", "a b", "a\\b", "a\x80"}) {
    EXPECT_FALSE(sim::IsPlainName(name)) << name;
  }
}

}  // namespace
