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
// How often each key a module acts on is pressed in a row, at the default
// level: far enough to reach a state dozens of presses away.
constexpr int kPressesInARow = 40;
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

// Saves the vessel, loads the lines into a new one and saves that: the
// fault, or "". A fault on loading leaves that block to fly.
std::string RoundTripFault(Harness& harness, const VesselObject& vessel,
                           std::vector<std::string>& saved) {
  saved = Harness::Save(vessel);
  NoteAttempt(saved, {});
  VesselObject* loaded = harness.LoadVessel(saved);
  if (loaded == nullptr) return "ovcInit gave no vessel";
  const std::string difference = LinesDifference(saved, Harness::Save(*loaded));
  harness.Remove(*loaded);
  ForgetAttempt();
  if (!harness.handle_fault().empty()) return harness.handle_fault();
  if (!difference.empty()) return "saved, loaded and saved again, " + difference;
  return "";
}

// "once", "7 times in a row".
std::string PressesText(int presses) {
  return presses == 1 ? "once" : std::to_string(presses) + " times in a row";
}

// Presses each key the module acts on again and again on a vessel of its
// own, each press followed by a round trip of its state: the last block
// saved of each key, or, at the first fault, the fault and its block.
std::vector<std::vector<std::string>> BlocksAfterKeys(Harness& harness, const CheckContext& context,
                                                      std::string& fault,
                                                      std::vector<std::string>& fault_block) {
  std::vector<std::vector<std::string>> blocks;
  const int presses = context.Scaled(kPressesInARow);
  for (const std::string& key : AnsweredKeys(harness)) {
    VesselObject* vessel = harness.NewVessel();
    if (vessel == nullptr) {
      fault = "ovcInit gave no vessel";
      return blocks;
    }
    Harness::AttachPayloads(*vessel);
    const std::vector<sim::TimelineEvent> one = KeyPresses(key, 1);
    for (int press = 1; press <= presses; ++press) {
      NoteStage("key %s pressed %s", key.c_str(), PressesText(press).c_str());
      NoteAttempt({}, TimelineLines(KeyPresses(key, press)));
      Fly({vessel}, one);
      std::vector<std::string> saved;
      fault = RoundTripFault(harness, *vessel, saved);
      if (!fault.empty()) {
        fault.insert(0, "key " + key + " pressed " + PressesText(press) + ", then ");
        fault_block = saved;
        return blocks;
      }
      if (press == presses) blocks.push_back(saved);
    }
    harness.Remove(*vessel);
  }
  return blocks;
}

// A failure that the block shows, loaded by vantrel-sim.
Outcome FailWithBlock(const std::string& fault, const std::vector<std::string>& block) {
  Outcome outcome = Fail(fault);
  outcome.block = block;
  return outcome;
}

// The blocks state-fuzz makes hostile ones from: the module's own, after a
// random flight and after each key it acts on pressed again and again, so
// that lines a module writes only after use are among them.
std::vector<std::vector<std::string>> OwnBlocks(Harness& harness, const CheckContext& context,
                                                std::mt19937_64& random, std::string& fault,
                                                std::vector<std::string>& fault_block) {
  std::vector<std::vector<std::string>> blocks =
      BlocksAfterKeys(harness, context, fault, fault_block);
  if (!fault.empty()) return blocks;
  VesselObject* source = harness.NewVessel();
  if (source == nullptr) {
    fault = "ovcInit gave no vessel";
    return blocks;
  }
  Harness::AttachPayloads(*source);
  Fly({source}, RandomFlight(random, 40));
  blocks.insert(blocks.begin(), Harness::Save(*source));
  harness.Remove(*source);
  return blocks;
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
    std::vector<std::string> saved;
    const std::string fault = RoundTripFault(*harness, *vessel, saved);
    harness->Remove(*vessel);
    if (!fault.empty()) return FailWithBlock(fault, saved);
  }
  // Then each key the module acts on, pressed again and again, saving after
  // each press.
  std::string fault;
  std::vector<std::string> fault_block;
  BlocksAfterKeys(*harness, context, fault, fault_block);
  if (!fault.empty()) return FailWithBlock(fault, fault_block);
  return Pass();
}

Outcome CheckStateFuzz(const CheckContext& context) {
  std::string error;
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  std::mt19937_64 random = RandomFor(context, "state-fuzz");
  // The module's own lines, after flights that give them values.
  std::string fault;
  std::vector<std::string> fault_block;
  const std::vector<std::vector<std::string>> own =
      OwnBlocks(*harness, context, random, fault, fault_block);
  if (!fault.empty()) return FailWithBlock(fault, fault_block);
  const int blocks = context.Scaled(2000);
  for (int attempt = 0; attempt < blocks; ++attempt) {
    const std::vector<std::string> block = HostileBlock(own[random() % own.size()], random);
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
