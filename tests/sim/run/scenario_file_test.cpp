// Scenario files read and written back, on text in memory and in small
// files: blocks, payload entries, and errors named by file and line.
#include "run/scenario_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenario.h"
#include "input/input_error.h"
#include "run/timeline.h"
#include "sim/run/error_of.h"
#include "support/heap.h"
#include "support/scratch_folder.h"

namespace {

// The path of a file in the folder that holds the text.
std::string WrittenFile(const ScratchFolder& folder, const char* name, const std::string& text) {
  std::string path = (folder.path() / name).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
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
  const std::vector<sim::ScenarioEntry> entries = sim::ParseScenarioText(text, "s.scn");
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].name, "Ring");
  EXPECT_EQ(entries[0].class_name, "vantrel");
  EXPECT_EQ(entries[0].line, 3U);
  EXPECT_EQ(entries[0].lines, std::vector<std::string_view>{"NPLS 2"});
  EXPECT_EQ(entries[0].line_numbers, std::vector<sim::LineNumber>{4});
  EXPECT_EQ(entries[1].lines, std::vector<std::string_view>{"MASS 5"});
  const std::string written = sim::ScenarioFileText(entries);
  EXPECT_EQ(written,
            "BEGIN_SHIPS\nRing:vantrel\n  NPLS 2\nEND\nP:payload\n  MASS 5\nEND\nEND_SHIPS\n");
  EXPECT_EQ(sim::ScenarioFileText(sim::ParseScenarioText(written, "w.scn")), written);
}

// A file is read in blocks that grow to a megabyte: a scenario of several
// vessels whose blocks straddle a block's end, and the file reads as its
// text does, line numbers too.
TEST(ScenarioFile, AFileReadsAsItsTextAcrossTheReadsBlocks) {
  std::string text = "BEGIN_SHIPS\n";
  for (int vessel = 0; text.size() < 3'500'000; ++vessel) {
    text += "V" + std::to_string(vessel) + ":payload\n  MASS " + std::to_string(vessel) +
            "\n  ; a comment that pads the block " + std::string(vessel % 97, '-') + "\n  X " +
            std::to_string(vessel) + "\nEND\n";
  }
  text += "END_SHIPS";  // and no line end at the very end
  const ScratchFolder folder;
  const std::string path = WrittenFile(folder, "big.scn", text);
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
  EXPECT_GT(parsed.size(), 1'500'000U);
  EXPECT_TRUE(read == parsed) << "the file reads otherwise than its text";
}

// Outside a vessel's block nothing already read is held: long comments
// before BEGIN_SHIPS, between the blocks and after END_SHIPS take no more
// memory than a few of the reader's largest reads, each less than one of them.
TEST(ScenarioFile, TextOutsideTheBlocksIsNotHeld) {
  std::string comments;
  while (comments.size() < (6U << 20)) comments += "; " + std::string(78, 'c') + "\n";
  const std::string text = comments + "BEGIN_SHIPS\n" + comments + "A:payload\n  MASS 1\nEND\n" +
                           comments + "B:payload\n  MASS 2\nEND\n" + comments + "END_SHIPS\n" +
                           comments;
  const ScratchFolder folder;
  const std::string path = WrittenFile(folder, "padded.scn", text);
  int blocks = 0;
  const size_t before = sim::heap_probe().allocated_bytes;
  sim::ReadScenarioFile(path, [&blocks](const sim::ScenarioEntry&) { ++blocks; });
  const size_t allocated = sim::heap_probe().allocated_bytes - before;
  EXPECT_EQ(blocks, 2);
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
  const sim::PayloadEntry payload = sim::ReadPayloadEntry("s.scn", PayloadBlock(lines));
  EXPECT_EQ(payload.mass, 42.25);
  EXPECT_EQ(payload.parent, "Ring");
  EXPECT_EQ(payload.point_id, "PL12");
  EXPECT_EQ(payload.attached_line, 13);
  EXPECT_EQ(payload.others, (std::vector<std::string_view>{"STATUS Landed Moon", "X 1"}));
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

}  // namespace
