// The date conversion behind module versions.
#include <gtest/gtest.h>

#include <string>

#include "host/api.h"

namespace {

// The table pins the form "Mmm dd yyyy" exactly: a trailing space, a lowercase month, a missing
// space, a two-digit year or day 32 each give 0, while "Jan  1 2000" gives 101 since year 00
// leaves no leading digits.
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

}  // namespace
