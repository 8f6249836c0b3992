// The work a view does, as it counts it, compared across sizes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

// How much more work a view does for sixteen times the items, as it counts
// it: about 16 when its cost grows with the items, 256 when with their square.
inline double SixteenfoldWork(size_t items, const std::function<size_t(size_t)>& work) {
  const size_t few = work(items);
  EXPECT_GT(few, 0U);
  return static_cast<double>(work(16 * items)) / static_cast<double>(few);
}
