// The add-on layout: class and module names that stay under the root.
#include "run/addon_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(AddonLayout, PlainNamesOnly) {
  for (const char* name : {"vantrel", "Sub/vantrel", "a-b_C9", "A/B/c"}) {
    EXPECT_TRUE(sim::IsPlainName(name)) << name;
  }
  for (const char* name :
       {"", "../x", "a/../b", "/abs", "a/", "a//b", "./a", "a.b", "a b", "a\\b", "a\x80"}) {
    EXPECT_FALSE(sim::IsPlainName(name)) << name;
  }
}

}  // namespace
