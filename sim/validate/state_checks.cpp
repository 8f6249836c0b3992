// The vessel's scenario state: what it saves loads back into the same
// state, and no block a scenario may hold harms it.
#include <string>
#include <vector>

#include "validate/channel.h"
#include "validate/checks.h"
#include "validate/random_flight.h"

namespace validate {

namespace {

// The events flown after each state is loaded.
constexpr int kEventsAfterLoad = 8;
// The longest line a hostile block holds: past any buffer a module may keep.
constexpr size_t kLongLine = 100000;

// The values a hostile line puts where a value stood.
const std::vector<std::string> kHostileValues = {"",
                                                 "-1",
                                                 "-2147483649",
                                                 "4294967296",
                                                 "99999999999999999999999",
                                                 "1e308",
                                                 "-1e308",
                                                 "1e-320",
                                                 "nan",
                                                 "inf",
                                                 "-inf",
                                                 "1..2",
                                                 "0x1F",
                                                 "12abc",
                                                 " ",
                                                 "\t",
                                                 "\xff\xfe\x80",
                                                 "-0",
                                                 "+",
                                                 "1e99999",
                                                 std::string(kLongLine, '9')};

// A line made hostile: its key kept and its value replaced, its key alone,
// an unknown key, bytes outside ASCII, a line past any buffer, or nothing.
std::string HostileLine(const std::string& line, std::mt19937_64& random) {
  const size_t space = line.find_first_of(" \t");
  std::string key = line.substr(0, space);
  switch (random() % 6) {
    case 0:
    case 1:
      return key + " " + kHostileValues[random() % kHostileValues.size()];
    case 2:
      return key;
    case 3:
      return "UNKNOWN_KEY_" + std::to_string(random() % 1000) + " 1";
    case 4:
      return line + std::string(1 + random() % 8, static_cast<char>(0x80 + random() % 0x80));
    default:
      return random() % 2 == 0 ? std::string(kLongLine, 'A') : std::string();
  }
}

// The module's own block with some of its lines made hostile, and hostile
// lines added.
std::vector<std::string> HostileBlock(const std::vector<std::string>& own,
                                      std::mt19937_64& random) {
  std::vector<std::string> block = own;
  const size_t changes = 1 + random() % 3;
  for (size_t change = 0; change < changes; ++change) {
    if (!block.empty() && random() % 3 != 0) {
      std::string& line = block[random() % block.size()];
      line = HostileLine(line, random);
    } else {
      const std::string base = own.empty() ? std::string("KEY 1") : own[random() % own.size()];
      block.insert(block.begin() + static_cast<std::ptrdiff_t>(random() % (block.size() + 1)),
                   HostileLine(base, random));
    }
  }
  return block;
}

// Loads the block, flies the events, and saves; then loads what was saved
// into another vessel and saves again. The fault, or "".
std::string LoadFlySaveFault(Harness& harness, const std::vector<std::string>& block,
                             const std::vector<sim::TimelineEvent>& flight) {
  VesselObject* vessel = harness.LoadVessel(block);
  if (vessel == nullptr) return "ovcInit gave no vessel";
  Harness::AttachPayloads(*vessel);
  Fly({vessel}, flight);
  const std::vector<std::string> saved = Harness::Save(*vessel);
  // A fault on loading what the module saved shows on that block alone.
  NoteAttempt(saved, {});
  VesselObject* again = harness.LoadVessel(saved);
  if (again == nullptr) return "ovcInit gave no vessel";
  const std::string difference = LinesDifference(saved, Harness::Save(*again));
  harness.Remove(*vessel);
  harness.Remove(*again);
  if (!harness.handle_fault().empty()) return harness.handle_fault();
  if (!difference.empty()) return "saved, loaded and saved again, " + difference;
  return "";
}

}  // namespace

Outcome CheckStateRoundTrip(const CheckContext& context) {
  std::string error;
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  std::mt19937_64 random = RandomFor(context, "state-round-trip");
  const int rounds = context.Scaled(50);
  for (int round = 0; round < rounds; ++round) {
    const std::vector<sim::TimelineEvent> flight =
        RandomFlight(random, static_cast<int>(1 + random() % 40));
    NoteStage("round %d of %d", round + 1, rounds);
    VesselObject* vessel = harness->NewVessel();
    if (vessel == nullptr) return Fail("ovcInit gave no vessel");
    Harness::AttachPayloads(*vessel);
    NoteAttempt({}, TimelineLines(flight));
    Fly({vessel}, flight);
    const std::vector<std::string> saved = Harness::Save(*vessel);
    harness->Remove(*vessel);
    NoteAttempt(saved, {});
    VesselObject* loaded = harness->LoadVessel(saved);
    if (loaded == nullptr) return Fail("ovcInit gave no vessel");
    const std::string difference = LinesDifference(saved, Harness::Save(*loaded));
    harness->Remove(*loaded);
    ForgetAttempt();
    if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
    if (!difference.empty()) {
      Outcome outcome = Fail("saved, loaded and saved again, " + difference);
      outcome.block = saved;
      return outcome;
    }
  }
  return Pass();
}

Outcome CheckStateFuzz(const CheckContext& context) {
  // The module's own lines, after a flight that gives them values.
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  const std::unique_ptr<Harness>& harness = start.harness;
  VesselObject* source = start.vessel;
  std::mt19937_64 random = RandomFor(context, "state-fuzz");
  Harness::AttachPayloads(*source);
  Fly({source}, RandomFlight(random, 40));
  const std::vector<std::string> own = Harness::Save(*source);
  harness->Remove(*source);
  const int blocks = context.Scaled(2000);
  for (int attempt = 0; attempt < blocks; ++attempt) {
    const std::vector<std::string> block = HostileBlock(own, random);
    const std::vector<sim::TimelineEvent> flight = RandomFlight(random, kEventsAfterLoad);
    NoteStage("block %d of %d", attempt + 1, blocks);
    NoteAttempt(block, TimelineLines(flight));
    const std::string fault = LoadFlySaveFault(*harness, block, flight);
    ForgetAttempt();
    if (!fault.empty()) {
      Outcome outcome = Fail("block " + std::to_string(attempt + 1) + ": " + fault);
      outcome.block = block;
      outcome.timeline = TimelineLines(flight);
      return outcome;
    }
  }
  return Pass();
}

}  // namespace validate
