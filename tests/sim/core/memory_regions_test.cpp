// Memory regions trimmed and given back, every other mapping left as it was.
#include "core/memory_regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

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

}  // namespace
