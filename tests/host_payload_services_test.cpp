// The host stand-in's services behind payload operations: attaching and
// releasing vessels, mass and name queries, scenario blocks and the recording
// drawing surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/recording_sketchpad.h"
#include "core/scenario.h"
#include "core/world.h"
#include "host/api.h"
#include "host/vessel.h"
#include "support/host_counters.h"

namespace {

// Each test starts from a world holding only the carrier, whose two points are created in order,
// so attachments()[0] is P1 and attachments()[1] is P2; the tests index them that way.
class HostPayloadServices : public ::testing::Test {
 protected:
  // A generic vessel with two attachment points.
  void SetUp() override {
    sim::world().Clear();
    carrier_object = &sim::world().AddVessel("Carrier", sim::kPayloadClass);
    Carrier().CreateAttachment(false, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, "P1", false);
    Carrier().CreateAttachment(false, {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, "P2", false);
  }
  // sim::world() is reached from every test, so clearing it afterwards as well as beforehand keeps
  // one test's vessels out of the next.
  void TearDown() override { sim::world().Clear(); }

  // The carrier seen through its interface.
  VESSEL Carrier() const { return {carrier_object, 1}; }

  VesselObject* carrier_object = nullptr;
};

}  // namespace

TEST_F(HostPayloadServices, AttachesAPayloadOnlyToAFreePointOfThatId) {
  VesselObject* payload = sim::world().AttachPayload(*carrier_object, "P2", "Crate", 42.0);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->attached_to, carrier_object->attachments()[1]);
  EXPECT_EQ(Carrier().GetAttachmentStatus(carrier_object->attachments()[1]), payload);
  EXPECT_EQ(Carrier().GetAttachmentStatus(carrier_object->attachments()[0]), nullptr);
  // Two queries, one from each GetAttachmentStatus call above, so attaching the payload added none
  // to this count.
  EXPECT_EQ(sim::host_counters().Of(*carrier_object).attachment_queries, 2);
  EXPECT_EQ(oapiGetMass(payload), 42.0);
  EXPECT_EQ(sim::host_counters().Of(*payload).mass_queries, 1);

  // An occupied point (P2) and an id no point has (P3) both give nullptr, and neither adds a
  // vessel: the world still holds only the carrier and the crate.
  EXPECT_EQ(sim::world().AttachPayload(*carrier_object, "P2", "Second", 1.0), nullptr);
  EXPECT_EQ(sim::world().AttachPayload(*carrier_object, "P3", "Third", 1.0), nullptr);
  EXPECT_EQ(sim::world().vessels().size(), 2U);
}

TEST_F(HostPayloadServices, DetachChildReleasesWhatIsAttachedAndNothingElse) {
  AttachmentObject* point = carrier_object->attachments()[0];
  // Releasing from an empty point or from null reports false.
  EXPECT_FALSE(Carrier().DetachChild(point, 0.3));
  EXPECT_FALSE(Carrier().DetachChild(nullptr, 0.3));

  VesselObject* payload = sim::world().AttachPayload(*carrier_object, "P1", "Crate", 42.0);
  ASSERT_NE(payload, nullptr);
  // The time is set before the release so that release_time can be checked against it.
  sim::world().time = 12.5;
  EXPECT_TRUE(Carrier().DetachChild(point, 0.3));
  EXPECT_EQ(point->child, nullptr);
  EXPECT_EQ(payload->attached_to, nullptr);
  EXPECT_EQ(payload->release_velocity(), 0.3);
  // The host keeps when and where the payload left, for pictures of the run.
  EXPECT_EQ(payload->release_time(), 12.5);
  EXPECT_EQ(payload->released_from(), point);
  // Two requests on point 0: the empty one at the start and the release itself; the null request
  // is not counted here.
  EXPECT_EQ(sim::host_counters().Of(*carrier_object).detach_requests[0], 2);
  // The point is empty again, so a second release fails.
  EXPECT_FALSE(Carrier().DetachChild(point, 0.3));

  // Once the carrier is gone, the payload no longer points into it.
  sim::world().RemoveVessel(*carrier_object);
  EXPECT_EQ(payload->released_from(), nullptr);
}

// The carrier lists what it released, in order, until either side is gone.
TEST_F(HostPayloadServices, ReleasesStayListedOnTheCarrierUntilEitherIsRemoved) {
  // The payloads are released second then first, and the list follows that order, not the order of
  // attachment.
  VesselObject* first = sim::world().AttachPayload(*carrier_object, "P1", "First", 1.0);
  VesselObject* second = sim::world().AttachPayload(*carrier_object, "P2", "Second", 2.0);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Carrier().DetachChild(carrier_object->attachments()[1], 0.3));
  EXPECT_TRUE(Carrier().DetachChild(carrier_object->attachments()[0], 0.3));
  EXPECT_EQ(carrier_object->definition()->first_released, second);
  EXPECT_EQ(second->next_released(), first);
  EXPECT_EQ(carrier_object->definition()->last_released, first);

  // Removing the head unlinks it, so first becomes the head with no previous entry; removing the
  // carrier then also clears first's link to the carrier and to the list.
  sim::world().RemoveVessel(*second);
  EXPECT_EQ(carrier_object->definition()->first_released, first);
  EXPECT_EQ(first->previous_released(), nullptr);
  sim::world().RemoveVessel(*carrier_object);
  EXPECT_EQ(first->released_from(), nullptr);
  EXPECT_EQ(first->next_released(), nullptr);
}

// The sizes trace the limit: 6 holds the five letters and the terminator, 5 keeps four letters, 1
// leaves only the terminator, and 0 or -1 write nothing at all.
TEST_F(HostPayloadServices, GetObjectNameKeepsWithinTheBufferAndTerminates) {
  VesselObject& vessel = sim::world().AddVessel("Cargo", sim::kPayloadClass);
  const struct {
    int size;
    const char* written;  // null: the buffer is left alone
  } cases[] = {{60, "Cargo"}, {6, "Cargo"}, {5, "Carg"}, {1, ""}, {0, nullptr}, {-1, nullptr}};
  for (const auto& example : cases) {
    SCOPED_TRACE(example.size);
    char buffer[64];
    // Filling with '#' makes every byte the call writes, or leaves alone, visible.
    std::memset(buffer, '#', sizeof buffer);
    oapiGetObjectName(&vessel, buffer, example.size);
    if (example.written == nullptr) {
      EXPECT_EQ(buffer[0], '#');
    } else {
      EXPECT_STREQ(buffer, example.written);
      EXPECT_EQ(buffer[std::strlen(example.written) + 1], '#');  // nothing past the terminator
    }
  }
  // Every call is counted, those that wrote nothing included: six cases, six queries.
  EXPECT_EQ(sim::host_counters().Of(vessel).name_queries, 6);
}

TEST_F(HostPayloadServices, ABlockHandsOutEachLineInABufferOfItsOwn) {
  const std::vector<std::string_view> lines = {"FIRST  1", "", "\tlast"};
  sim::ScenarioBlock block(lines);
  std::vector<std::string> read;
  char* line = nullptr;
  // The empty middle line is still handed out, since the loop ends on NextLine's return value, not
  // on the line's text.
  while (block.NextLine(line)) {
    read.emplace_back(line);
    // Changing the handed-out copy must leave the block's lines as given, which the check after
    // the loop confirms.
    line[0] = '!';  // the reader may change its copy
  }
  EXPECT_EQ(read, (std::vector<std::string>{"FIRST  1", "", "\tlast"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), read) << "lines changed";

  std::vector<std::string> written;
  sim::ScenarioBlock writing([&written](std::string_view text) { written.emplace_back(text); });
  char key[] = "KEY";
  char value[] = "two words";
  // Key and value are joined by one space, and each call writes a line of its own, so writing
  // twice gives two equal lines.
  oapiWriteScenario_string(&writing, key, value);
  oapiWriteScenario_string(&writing, key, value);
  EXPECT_EQ(written, (std::vector<std::string>{"KEY two words", "KEY two words"}));
  // BlockText ends every line with a newline, the last one included.
  EXPECT_EQ(sim::BlockText({"A 1", "B"}), "A 1\nB\n");
}

TEST_F(HostPayloadServices, ParsedLinesAreRecordedAndWrittenBackAfterTheStatus) {
  int status_marker = 0;
  char status_line[] = "STATUS Landed Moon";
  char other_line[] = "FUEL 0.5";
  Carrier().ParseScenarioLineEx(other_line, &status_marker);
  Carrier().ParseScenarioLineEx(status_line, &status_marker);
  // Lines are recorded in the order they were parsed, each with the marker pointer it came with.
  EXPECT_EQ(sim::host_counters().TextsOf(*carrier_object).parsed_scenario_lines,
            (std::vector<sim::ParsedScenarioLine>{{"FUEL 0.5", &status_marker},
                                                  {"STATUS Landed Moon", &status_marker}}));
  // Saving writes the STATUS line first even though it was parsed second.
  EXPECT_EQ(sim::SaveVesselState(*carrier_object),
            (std::vector<std::string>{"STATUS Landed Moon", "FUEL 0.5"}));
}

// A vessel class that keeps the default state loading hands every line of its
// block to the simulator's parser, and saves them back.
TEST_F(HostPayloadServices, DefaultLoadingPassesEveryLineToTheParser) {
  // clbkLoadState is not overridden here, so the default passes each line of the block, with the
  // marker, to the parser in block order.
  VESSEL3 plain(carrier_object, 1);
  const std::vector<std::string_view> lines = {"STATUS Landed Moon", "NPLS 3"};
  sim::ScenarioBlock block(lines);
  int status_marker = 0;
  plain.clbkLoadState(&block, &status_marker);
  EXPECT_EQ(sim::host_counters().TextsOf(*carrier_object).parsed_scenario_lines,
            (std::vector<sim::ParsedScenarioLine>{{"STATUS Landed Moon", &status_marker},
                                                  {"NPLS 3", &status_marker}}));
  EXPECT_EQ(sim::SaveVesselState(*carrier_object),
            (std::vector<std::string>{"STATUS Landed Moon", "NPLS 3"}));
}

TEST(RecordingSketchpad, RecordsExactlyTheGivenLengthAndTheColourInOrder) {
  sim::RecordingSketchpad sketchpad;
  // SetTextColor answers the previous colour, 0 before any was set, so the second call gives back
  // the first.
  EXPECT_EQ(sketchpad.SetTextColor(0x123456), 0U);
  EXPECT_EQ(sketchpad.SetTextColor(0x66ff66), 0x123456U);
  EXPECT_TRUE(sketchpad.Text(3, -4, "abcdef", 3));
  EXPECT_TRUE(sketchpad.Text(0, 0, "abc", 3));
  // Both colour calls and both text calls are recorded: four entries.
  ASSERT_EQ(sketchpad.calls().size(), 4U);
  EXPECT_FALSE(sketchpad.calls()[2].terminated) << "the byte after the length is 'd'";
  // "abc" of length 3 has its terminator right after the third byte, so this call counts as
  // terminated.
  EXPECT_TRUE(sketchpad.calls()[3].terminated);
  EXPECT_EQ(sketchpad.calls()[1].colour, 0x66ff66U);
  EXPECT_EQ(sketchpad.calls()[2].kind, sim::SketchpadCall::Kind::kText);
  EXPECT_EQ(sketchpad.calls()[2].Text(), "abc");
  EXPECT_EQ(sketchpad.calls()[2].x, 3);
  EXPECT_EQ(sketchpad.calls()[2].y, -4);
  EXPECT_EQ(sketchpad.calls()[2].length, 3);
  // Clear empties the record.
  sketchpad.Clear();
  EXPECT_TRUE(sketchpad.calls().empty());
}
