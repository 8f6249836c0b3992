// What an error echoes of the user's text: cut short, and every byte that
// is not plain printable ASCII escaped.
#include "input/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Echo, CutsLongTokensAndEscapesBytes) {
  EXPECT_EQ(sim::Echoed("plain"), "plain");
  EXPECT_EQ(sim::Echoed(std::string("a\0b\x7f\xff\\", 6)), "a\\x00b\\x7F\\xFF\\x5C");
  EXPECT_EQ(sim::Echoed(std::string(100'000, 'x')), std::string(sim::kEchoLength, 'x') + "...");
  EXPECT_EQ(sim::Echoed(std::string(sim::kEchoLength, 'x')), std::string(sim::kEchoLength, 'x'));
}

}  // namespace
