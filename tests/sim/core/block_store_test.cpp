// The block store: objects kept in place and destroyed once, and what the
// sanitizer watches of its regions.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/block_store.h"

namespace {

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

}  // namespace
