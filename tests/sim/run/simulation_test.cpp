// vantrel-sim's simulation with the real module: scenarios it refuses, the
// scenario it saves, and the polar it computes through the module.
#include "run/simulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "input/input_error.h"
#include "run/polar.h"
#include "support/scratch_folder.h"
#include "views/polar_chart.h"

namespace fs = std::filesystem;

namespace {

const char kRing[] = "BEGIN_SHIPS\nRing:vantrel\nEND\n";

// The scenario file's path once the text is written to it.
std::string ScenarioFile(const std::string& text) {
  // A file of each test's own, in the suite's own folder.
  static const ScratchFolder scratch;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path path = scratch.path() / (std::string(test->name()) + ".scn");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The message of the InputError that loading the text throws, after the
// file's name; "" when it loads.
std::string LoadError(const std::string& text) {
  sim::Simulation simulation(VANTREL_BUILD_DIR);
  const std::string path = ScenarioFile(text);
  std::string message;
  try {
    simulation.LoadScenario(path);
  } catch (const sim::InputError& error) {
    message = error.what();
    if (message.rfind(path, 0) == 0) message = message.substr(path.size());
  }
  fs::remove(path);
  return message;
}

std::string Saved(const sim::Simulation& simulation) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  simulation.WriteScenario(out.get());
  std::rewind(out.get());
  std::string saved;
  for (int c = 0; (c = std::fgetc(out.get())) != EOF;) saved += static_cast<char>(c);
  return saved;
}

}  // namespace

TEST(Simulation, RefusesAScenarioItCannotFly) {
  const std::string payload = "A:payload\n  MASS 5\n  ATTACHED Ring:PL1\nEND\n";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"two vessels named alike", std::string(kRing) + "Ring:payload\n  MASS 5\nEND\nEND_SHIPS\n",
       ":4: a vessel named \"Ring\" already exists"},
      {"a second payload on an occupied port",
       kRing + payload + "B:payload\n  MASS 6\n  ATTACHED Ring:PL1\nEND\nEND_SHIPS\n",
       ":10: port PL1 of Ring already holds A"},
      {"unknown port id",
       kRing + std::string("P:payload\n  MASS 5\n  ATTACHED Ring:PL13\nEND\n") + "END_SHIPS\n",
       ":6: unknown port id \"PL13\" on Ring"},
      {"unknown parent",
       kRing + std::string("P:payload\n  MASS 5\n  ATTACHED Nobody:PL1\nEND\n") + "END_SHIPS\n",
       ":6: unknown vessel \"Nobody\""},
      {"unknown class", "BEGIN_SHIPS\nRing:vantrell\nEND\nEND_SHIPS\n",
       ":2: unknown vessel class \"vantrell\""},
      {"a scenario it flies", kRing + payload + "END_SHIPS\n", ""},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    const std::string error = LoadError(example.text);
    EXPECT_EQ(error.substr(0, example.message.size()), example.message) << error;
    EXPECT_EQ(error.empty(), example.message.empty()) << error;
  }
}

// A payload is saved with every digit of its mass and every line of its block
// that the simulator does not read itself.
TEST(Simulation, SavesEveryPayloadWithItsExactMassAndItsOtherLines) {
  const std::string text =
      "BEGIN_SHIPS\n"
      "Ring:vantrel\n"
      "  STATUS Orbiting Earth\n"
      "  NPLS 0\n"
      "END\n"
      "Exact:payload\n"
      "  MASS 1234.5678901234567\n"
      "  ATTACHED Ring:PL1\n"
      "  STATUS Landed Moon\n"
      "  FUEL 0.5\n"
      "END\n"
      "Loose:payload\n"
      "  MASS 0.30000000000000004\n"
      "  STATUS Orbiting Earth\n"
      "  CARGO tools\n"
      "END\n"
      "END_SHIPS\n";
  sim::Simulation simulation(VANTREL_BUILD_DIR);
  const std::string path = ScenarioFile(text);
  simulation.LoadScenario(path);
  fs::remove(path);
  EXPECT_EQ(Saved(simulation), text);
}

// A scenario of a few thousand vessels loads through the reader, each ring's
// first payload listed before the ring and attached to it all the same.
TEST(Simulation, LoadsThousandsOfVesselsWithPayloadsListedBeforeTheirRing) {
  const int rings = 300;
  std::string text = "BEGIN_SHIPS\n";
  for (int ring = 0; ring < rings; ++ring) {
    const std::string name = "R" + std::to_string(ring);
    const auto add_payload = [&](int port) {
      const std::string number = std::to_string(port);
      text.append(name).append("P").append(number).append(":payload\n  MASS ").append(number);
      text.append("\n  ATTACHED ").append(name).append(":PL").append(number).append("\nEND\n");
    };
    add_payload(1);
    text.append(name).append(":vantrel\nEND\n");
    for (int port = 2; port <= 12; ++port) add_payload(port);
  }
  text += "END_SHIPS\n";
  // As vantrel-sim loads it: with no probe, whose counters are sized for a
  // test's few vessels.
  sim::HostProbe* const probe = std::exchange(sim::World::probe, nullptr);
  sim::Simulation simulation(VANTREL_BUILD_DIR);
  const std::string path = ScenarioFile(text);
  simulation.LoadScenario(path);
  sim::World::probe = probe;
  fs::remove(path);
  EXPECT_EQ(sim::world().vessels().size(), static_cast<size_t>(rings * 13));
  for (int ring = 0; ring < rings; ++ring) {
    const std::string name = "R" + std::to_string(ring);
    for (int port = 1; port <= 12; ++port) {
      const VesselObject* payload = sim::world().Find(name + "P" + std::to_string(port));
      ASSERT_NE(payload, nullptr);
      ASSERT_NE(payload->attached_to, nullptr) << name << " PL" << port;
      EXPECT_EQ(payload->attached_to->owner(), sim::world().Find(name));
      EXPECT_EQ(*payload->attached_to->id(), "PL" + std::to_string(port));
    }
  }
}

// A class's configuration is read once, by the first vessel of the class:
// once it is gone, later vessels of the class are still made.
TEST(Simulation, ReadsAClasssConfigurationOnce) {
  const ScratchFolder root;
  fs::create_directories(root.path() / "Config/Vessels");
  fs::create_directories(root.path() / "Modules");
  fs::copy_file(fs::path(VANTREL_BUILD_DIR) / "Config/Vessels/vantrel.cfg",
                root.path() / "Config/Vessels/vantrel.cfg");
  fs::create_symlink(fs::path(VANTREL_BUILD_DIR) / "Modules/vantrel.so",
                     root.path() / "Modules/vantrel.so");
  sim::Simulation simulation(root.path());
  simulation.AddVessel("First", "vantrel");
  fs::remove(root.path() / "Config/Vessels/vantrel.cfg");
  EXPECT_NE(&simulation.AddVessel("Second", "vantrel"), nullptr);
  EXPECT_EQ(sim::world().vessels().size(), 2U);
}

// The polar is the module's own: its coefficient functions called over the
// sweeps, as the simulator calls them.
TEST(Simulation, PolarComesFromTheModulesCoefficientFunctions) {
  sim::Simulation simulation(VANTREL_BUILD_DIR);
  const VesselObject& ring = simulation.AddVessel("Ring", "vantrel");
  std::istringstream rows(sim::PolarCsv(sim::ComputePolars(ring, 0.9)));
  std::string header;
  std::getline(rows, header);
  EXPECT_EQ(header,
            "sweep,angle_deg,mach,vertical cl,vertical cm,vertical cd,horizontal cl,horizontal cm,"
            "horizontal cd");
  std::vector<std::string> angle_rows;
  std::map<std::string, double> vertical_drag_at_zero;  // by Mach number, as written
  for (std::string line; std::getline(rows, line);) {
    if (line.rfind("angle,", 0) == 0) angle_rows.push_back(line.substr(6));
    if (line.rfind("mach,0,", 0) == 0) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
      ASSERT_EQ(fields.size(), 9U) << line;
      vertical_drag_at_zero[fields[2]] = std::stod(fields[5]);
    }
  }
  ASSERT_EQ(angle_rows.size(), 361U);
  // At 0 and 90 degrees: no lift, no moment, and the vertical airfoil's drag
  // 0.4 higher broadside on, at Mach 0.9 on the wave-drag rise.
  EXPECT_EQ(angle_rows[180].substr(0, 16), "0,0.9,0,0,0.0559") << angle_rows[180];
  EXPECT_EQ(angle_rows[270].substr(0, 17), "90,0.9,0,0,0.4559") << angle_rows[270];
  // The Mach sweep, 0 to 3: the wave drag rises from Mach 0.75 to 1.1.
  ASSERT_EQ(vertical_drag_at_zero.size(), 301U);
  EXPECT_EQ(vertical_drag_at_zero.at("0"), vertical_drag_at_zero.at("0.75"));
  EXPECT_GT(vertical_drag_at_zero.at("0.9"), vertical_drag_at_zero.at("0.75"));
  EXPECT_GT(vertical_drag_at_zero.at("1.1"), vertical_drag_at_zero.at("0.75") + 0.03);
  EXPECT_LT(vertical_drag_at_zero.at("3"), vertical_drag_at_zero.at("1.1"));
}
