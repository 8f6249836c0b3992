// The host stand-in's own services: date conversion, call records, the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_store.h"
#include "core/call_text.h"
#include "core/memory_regions.h"
#include "core/module_loader.h"
#include "core/world.h"
#include "host/api.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

TEST(Date2Int, TurnsBuildDatesIntoYymmdd) {
  const struct {
    const char* date;
    int value;
  } cases[] = {
      {"Aug 28 2016", 160828}, {"Jul 11 2018", 180711}, {"Jan  1 2000", 101},
      {"Dec 31 1999", 991231}, {"Aug 28 2016 ", 0},     {"Foo 28 2016", 0},
      {"Aug 2016", 0},         {"Aug 32 2016", 0},      {"", 0},
      {"aug 28 2016", 0},      {"Aug28 2016", 0},       {"Aug 28 16", 0},
  };
  for (const auto& example : cases) {
    std::string date = example.date;
    EXPECT_EQ(Date2Int(date.data()), example.value) << '"' << example.date << '"';
  }
}

TEST(CallText, WritesDoublesInTheirShortestExactForm) {
  EXPECT_EQ(sim::CallText("F", 0.987, 1e6, -0.0, 0.1 + 0.2),
            "F(0.987, 1e+06, -0, 0.30000000000000004)");
  EXPECT_EQ(
      sim::CallText("G", VECTOR3{1, -2, 0.75}, true, "PL1", static_cast<const char*>(nullptr)),
      "G((1, -2, 0.75), true, \"PL1\", null)");
}

TEST(VesselModuleLoader, SaysWhyAModuleCannotBeUsed) {
  std::string error;
  const std::string missing = "/nonexistent/vantrel" VANTREL_MODULE_SUFFIX;
  EXPECT_EQ(sim::VesselModule::Open(missing, error), nullptr);
  EXPECT_NE(error.find(missing), std::string::npos) << error;

  error.clear();
  EXPECT_EQ(sim::VesselModule::Open(VANTREL_SYSTEM_LIBRARY, error), nullptr);
  EXPECT_EQ(error, VANTREL_SYSTEM_LIBRARY ": the module does not export ovcInit");
}

TEST(World, FindsTheEarliestVesselOfANameAndForgetsARemovedOne) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& first = world.AddVessel("Twin", sim::kPayloadClass);
  VesselObject& other = world.AddVessel("Other", sim::kPayloadClass);
  VesselObject& second = world.AddVessel("Twin", sim::kPayloadClass);
  EXPECT_EQ(world.Find("Twin"), &first);
  world.RemoveVessel(first);
  EXPECT_EQ(world.Find("Twin"), &second);
  EXPECT_EQ(world.Find("Other"), &other);
  world.RemoveVessel(second);
  EXPECT_EQ(world.Find("Twin"), nullptr);
  ASSERT_EQ(world.vessels().size(), 1U);
  EXPECT_EQ(&*world.vessels().begin(), &other);
  world.Clear();
}

// Three of one name: the second taken out of the name's chain leaves the
// third in it, found once the first goes too.
TEST(World, FindsTheThirdOfANameOnceTheFirstAndSecondAreGone) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& first = world.AddVessel("Triple", sim::kPayloadClass);
  VesselObject& second = world.AddVessel("Triple", sim::kPayloadClass);
  VesselObject& third = world.AddVessel("Triple", sim::kPayloadClass);
  world.AddVessel("Other", sim::kPayloadClass);
  world.RemoveVessel(second);
  EXPECT_EQ(world.Find("Triple"), &first);
  world.RemoveVessel(first);
  EXPECT_EQ(world.Find("Triple"), &third);
  world.Clear();
}

// Thousands of vessels, past a block and past the index's growth: every
// handle stays where it was, the vessels made in a row lie in a row, and
// every name is found after others around it are removed.
// Objects of a kilobyte, so that a few thousand fill regions of each size.
struct Counted {
  Counted() { ++live; }
  ~Counted() { --live; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  Counted(Counted&&) = delete;
  Counted& operator=(Counted&&) = delete;
  static inline int live = 0;
  int value = 0;
  char bytes[1020] = {};
};

TEST(BlockStore, KeepsEachObjectInPlaceAndDestroysEachOnce) {
  const int count = 5000;
  {
    sim::BlockStore<Counted> store;
    for (int round = 0; round < 2; ++round) {
      std::vector<Counted*> made;
      for (int i = 0; i < count; ++i) {
        made.push_back(&store.Make());
        made.back()->value = i;
        made.back()->bytes[sizeof made.back()->bytes - 1] = 1;
      }
      ASSERT_EQ(store.size(), static_cast<size_t>(count));
      EXPECT_EQ(Counted::live, count);
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(&store[i], made[i]);
        EXPECT_EQ(made[i]->value, i) << "an object was overwritten";
      }
      if (round == 0) {
        store.Clear();
        EXPECT_EQ(Counted::live, 0);
        EXPECT_EQ(store.size(), 0U);
      }
    }
  }
  EXPECT_EQ(Counted::live, 0) << "a store that goes destroys what it holds";
}

#if defined(__linux__)
using AddressRanges = std::vector<std::pair<std::uintptr_t, std::uintptr_t>>;

// The ranges in order, joined where they touch or overlap.
AddressRanges Joined(AddressRanges ranges) {
  std::sort(ranges.begin(), ranges.end());
  AddressRanges joined;
  for (const auto& range : ranges) {
    if (!joined.empty() && range.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, range.second);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// The address ranges that a text of /proc/self/maps lists, joined.
AddressRanges MappedRanges(const std::string& maps) {
  AddressRanges ranges;
  std::istringstream lines(maps);
  for (std::string line; std::getline(lines, line);) {
    const size_t dash = line.find('-');
    ranges.emplace_back(std::stoull(line.substr(0, dash), nullptr, 16),
                        std::stoull(line.substr(dash + 1), nullptr, 16));
  }
  return Joined(ranges);
}

// The process's mappings as the kernel lists them, read into a buffer of the
// caller's, so that reading them maps nothing.
template <size_t size>
std::string_view ListMappings(char (&buffer)[size]) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  size_t held = 0;
  for (ssize_t count = 1; maps >= 0 && count > 0 && held < size;
       held += static_cast<size_t>(count)) {
    count = std::max<ssize_t>(read(maps, buffer + held, size - held), 0);
  }
  if (maps >= 0) close(maps);
  return {buffer, held < size ? held : 0};
}
#endif

// A region spanning a large page is mapped with one more and trimmed to its
// boundary; the trimming and the region's release touch no other mapping,
// not even one right beside it.
TEST(MemoryRegions, TrimmingAndGivingBackLeaveEveryOtherMappingAsItWas) {
#if !defined(__linux__)
  GTEST_SKIP() << "reads the mappings that Linux lists";
#else
  using sim::memory::kLargePage;
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  static char listed[3][1 << 20];
  for (const size_t bytes : {kLargePage - page, kLargePage + page, 3 * kLargePage + 5 * page}) {
    SCOPED_TRACE(bytes);
    // A neighbour mapped first, too large for a gap between older mappings
    // and no whole number of large pages, which the system places right below
    // the last mapping, unaligned: the region's mapping then ends at it, off a
    // boundary, and is trimmed on both sides, one of them beside it.
    const size_t neighbour_bytes = 2 * kLargePage + page;
    void* neighbour = mmap(nullptr, neighbour_bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(neighbour, MAP_FAILED);
    const std::string_view before = ListMappings(listed[0]);
    void* region = sim::memory::AllocateRegion(bytes);
    const std::string_view with_region = ListMappings(listed[1]);
    sim::memory::FreeRegion(region, bytes);
    const std::string_view after = ListMappings(listed[2]);
    munmap(neighbour, neighbour_bytes);
    ASSERT_NE(region, nullptr);
    ASSERT_FALSE(before.empty() || with_region.empty() || after.empty());
    const size_t unit = bytes < kLargePage ? page : kLargePage;
    AddressRanges expected = MappedRanges(std::string(before));
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    expected.emplace_back(start, start + (bytes + unit - 1) / unit * unit);
    EXPECT_EQ(MappedRanges(std::string(with_region)), Joined(expected));
    EXPECT_EQ(MappedRanges(std::string(after)), MappedRanges(std::string(before)));
  }
#endif
}

// Under AddressSanitizer the store's regions are watched as the heap is: a
// write past the last object made, or through a handle kept across Clear, is
// reported.
TEST(BlockStoreDeathTest, AnAccessOutsideTheObjectsMadeIsReportedUnderTheSanitizer) {
#ifndef VANTREL_ADDRESS_SANITIZER
  GTEST_SKIP() << "only the sanitizer build watches the store's regions";
#else
  sim::BlockStore<Counted> store;
  Counted& last = store.Make();
  EXPECT_DEATH((&last)[1].value = 1, "use-after-poison");
  store.Clear();
  store.Make();
  Counted& kept = store.Make();
  store.Clear();
  // The next region is often mapped where the last one was; else the old
  // one is no longer mapped at all.
  sim::BlockStore<Counted> other;
  other.Make();
  EXPECT_DEATH(kept.value = 1, "use-after-poison|SEGV");
#endif
}

#ifdef __linux__
// A region the store gave back is no longer watched: memory the system maps
// there next, written where no object was made, is not reported.
TEST(BlockStore, ARegionGivenBackIsNoLongerWatched) {
  void* start = nullptr;
  {
    sim::BlockStore<Counted> store;
    start = &store.Make();
  }
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* again = mmap(start, page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_EQ(again, start) << "the address was taken again before the test could map it";
  static_cast<volatile char*>(again)[sizeof(Counted)] = 1;
  munmap(again, page);
}
#endif

TEST(World, KeepsHandlesInPlaceAndFindsEveryNameThroughGrowthAndRemoval) {
  sim::World& world = sim::world();
  world.Clear();
  const int count = 5000;
  std::vector<VesselObject*> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(&world.AddVessel("V" + std::to_string(i), sim::kPayloadClass));
    made.back()->empty_mass = i;
  }
  // Neighbours in making, neighbours in memory, but across a block's end.
  int in_a_row = 0;
  for (int i = 1; i < count; ++i) {
    in_a_row +=
        reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]) ==
        sizeof(VesselObject);
  }
  EXPECT_GE(in_a_row, count - 8);
  for (int i = 0; i < count; i += 3) world.RemoveVessel(*made[i]);
  std::vector<double> left;
  for (const VesselObject& vessel : world.vessels()) left.push_back(vessel.empty_mass);
  ASSERT_EQ(left.size(), world.vessels().size());
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = "V" + std::to_string(i);
    if (i % 3 == 0) {
      EXPECT_EQ(world.Find(name), nullptr) << name;
      continue;
    }
    EXPECT_EQ(world.Find(name), made[i]) << name;
    EXPECT_EQ(made[i]->empty_mass, i) << "a handle moved";
    ASSERT_LT(next, left.size());
    EXPECT_EQ(left[next++], i) << "the vessels in the order they were made";
  }
  EXPECT_EQ(next, left.size());
  world.Clear();
}

// A removed vessel's points are emptied with it: no owner, no child, and the
// vessel that hung there hangs nowhere.
TEST(World, ARemovedVesselsPointsKeepNoOwnerAndNoChild) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& ring = world.AddVessel("Ring", sim::kPayloadClass);
  AttachmentObject& point = world.AddAttachment(ring);
  VesselObject& payload = world.AddVessel("Payload", sim::kPayloadClass);
  sim::World::Attach(payload, point);
  world.RemoveVessel(ring);
  EXPECT_EQ(point.owner(), nullptr);
  EXPECT_EQ(point.child, nullptr);
  EXPECT_EQ(payload.attached_to, nullptr);
  world.Clear();
}

// The name index under removal where lookups wrap past the end of its
// table: eleven names that std::hash puts in the last three of the first
// table's sixteen slots. Whichever goes, every other is still found.
TEST(World, FindsEveryOtherNameAfterARemovalWhereProbesWrap) {
  std::vector<std::string> names;
  for (int i = 0; names.size() < 11; ++i) {
    const std::string name = "W" + std::to_string(i);
    if ((std::hash<std::string_view>()(name) & 15) >= 13) names.push_back(name);
  }
  sim::World& world = sim::world();
  for (const std::string& removed : names) {
    SCOPED_TRACE(removed);
    world.Clear();
    for (const std::string& name : names) world.AddVessel(name, sim::kPayloadClass);
    world.RemoveVessel(*world.Find(removed));
    EXPECT_EQ(world.Find(removed), nullptr);
    for (const std::string& name : names) {
      if (name != removed) {
        EXPECT_NE(world.Find(name), nullptr) << name;
      }
    }
  }
  world.Clear();
}

// The index never fills: a name that is not there is found absent in a world
// of exactly as many names as a table may have slots.
TEST(World, FindsANewNameAbsentAtEveryPowerOfTwo) {
  sim::World& world = sim::world();
  for (int count = 16; count <= 1024; count *= 2) {
    SCOPED_TRACE(count);
    world.Clear();
    for (int i = 0; i < count; ++i) world.AddVessel("V" + std::to_string(i), sim::kPayloadClass);
    EXPECT_EQ(world.Find("absent"), nullptr);
    EXPECT_NE(world.Find("V" + std::to_string(count - 1)), nullptr);
  }
  world.Clear();
}
