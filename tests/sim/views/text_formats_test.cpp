// Numbers and names written for JSON and CSV.
#include "views/text_formats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Every number as std::to_chars writes it: the decimals of a few places that
// take a short way, in both forms and at each boundary, and any others.
TEST(TextFormats, NumbersAreWrittenAsToCharsWritesThem) {
  // The fixed values cover zero of both signs, the largest, smallest normal and smallest subnormal
  // doubles, both infinities and NaN, next to short decimals such as 1e-4 and 1.23e-4 and values
  // around 1e15 and 1e16.
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,       -0.0,        1.0,     -1.0,    0.5,          0.1 + 0.2,
                                1e-4,      1e-3,        1.2e-4,  1.23e-4, 0.00012345,   1e5,
                                1e6,       123456.0,    1.5e100, 1e-8,    1.5e-8,       1e15 - 1,
                                1e15,      1e16,        DBL_MAX, DBL_MIN, DBL_TRUE_MIN, infinity,
                                -infinity, std::nan("")};
  // Each digit string is scaled both ways by every power of ten up to 10^22, e.g. 125 gives 125,
  // 1250, … and 12.5, 1.25, …, so values on either side of the switch between fixed and exponent
  // form all come up.
  for (const double digits : {1.0, 12.0, 125.0, 999.0, 123456789.0}) {
    for (int power = 0; power <= 22; ++power) {
      values.push_back(digits * std::pow(10.0, power));
      values.push_back(digits / std::pow(10.0, power));
    }
  }
  std::mt19937_64 random(2026);
  for (int i = 0; i < 200000; ++i) {
    // A random integer below 10^15, shifted right by 0 to 49 bits so that short integers come up
    // too, then divided by a random power of ten from 10^0 to 10^10 and given a random sign.
    const auto digits = static_cast<double>((random() % 1000000000000000) >> (random() % 50));
    values.push_back(digits / std::pow(10.0, static_cast<double>(random() % 11)) *
                     (random() % 2 == 0 ? 1 : -1));
    // Random 64 bits read as a double through memcpy, so subnormals, infinities and NaNs with any
    // payload come up too.
    const std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  for (const double value : values) {
    // Large enough for the shortest round-trip form of any double.
    char expected[32];
    char* end = std::to_chars(std::begin(expected), std::end(expected), value).ptr;
    char exact[64];
    // The exact value in hexadecimal, printed on failure so that the failing double can be rebuilt
    // bit for bit.
    std::snprintf(exact, sizeof exact, "%a", value);
    ASSERT_EQ(sim::NumberText(value), std::string(expected, end)) << exact;
  }
}

TEST(TextFormats, AnyNameGivesValidJsonAndCsv) {
  const struct {
    std::string text;
    std::string json;
    std::string csv;
  } cases[] = {
      {"Aurora", "\"Aurora\"", "Aurora"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\"\"b\\c\""},
      {"tab\there\nline", "\"tab\\u0009here\\u000aline\"", "\"tab\there\nline\""},
      {"\x01 to \x1f", "\"\\u0001 to \\u001f\"", "\x01 to \x1f"},
      {"S\xc3\xb8ren", "\"S\xc3\xb8ren\"", "S\xc3\xb8ren"},
      {"Latin-1 \xf8 and a cut \xe2\x82", "\"Latin-1 \\ufffd and a cut \\ufffd\\ufffd\"",
       "Latin-1 \xf8 and a cut \xe2\x82"},
      {"overlong \xc0\xaf and \xc1\xbf", "\"overlong \\ufffd\\ufffd and \\ufffd\\ufffd\"",
       "overlong \xc0\xaf and \xc1\xbf"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.text);
    EXPECT_EQ(sim::JsonString(example.text), example.json);
    EXPECT_EQ(sim::CsvField(example.text), example.csv);
  }
  EXPECT_EQ(sim::JsonNumber(0.1), "0.1");
  // 0.0 / 0.0 is NaN, which JSON has no number for.
  EXPECT_EQ(sim::JsonNumber(0.0 / 0.0), "null");
  // The markup characters become entities and a control byte becomes '?'.
  EXPECT_EQ(sim::XmlText("<a & \"b\">\x01"), "&lt;a &amp; &quot;b&quot;&gt;?");
}

}  // namespace
