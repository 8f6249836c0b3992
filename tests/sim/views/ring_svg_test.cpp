// The picture of the rings and their ports.
#include "views/ring_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The ring picture's whole text.
std::string WholeRingSvg(const std::vector<sim::RingRecord>& rings) {
  std::string svg;
  sim::WriteRingSvg(rings, [&svg](const std::string& part) { svg += part; });
  return svg;
}

TEST(RingPicture, EachPortSitsOutInItsOwnDirection) {
  sim::RingRecord ring;
  ring.vessel = "Ring";
  ring.selected = "E";
  ring.empty_mass = 300;
  ring.ports = {{"E", {1, 0, 0}, {1, 0, 0}, "Aurora", 100},
                {"N", {0, 1, 0}, {0, 1, 0}, "", 0},
                {"W", {-1, 0, 0}, {-1, 0, 0}, "", 0},
                {"S", {0, -1, 0}, {0, -1, 0}, "", 0}};
  ring.releases = {{"Borealis", 50, "W", 2.5, 0.3}};
  const std::string svg = WholeRingSvg({ring});
  // A box's id is written at its top left corner.
  const auto place = [&](const std::string& id) {
    const size_t at = svg.find(">" + id + "</text>");
    const size_t text = svg.rfind("<text x=\"", at);
    const double x = std::stod(svg.substr(text + 9));
    const double y = std::stod(svg.substr(svg.find("y=\"", text) + 3));
    return std::pair{x, y};
  };
  EXPECT_GT(place("E").first, place("N").first);
  EXPECT_LT(place("W").first, place("N").first);
  EXPECT_LT(place("N").second, place("E").second);
  EXPECT_GT(place("S").second, place("E").second);
  for (const char* id : {">E</text>", ">N</text>", ">W</text>", ">S</text>"}) {
    EXPECT_EQ(svg.find(id), svg.rfind(id)) << id;  // once
  }
  // Attached, a payload's box names it; released, it is drawn where it left.
  EXPECT_NE(svg.find(">Aurora</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">Borealis</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Borealis (50 kg)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">released 2.50 s, 0.3 m/s</text>"), std::string::npos);
  EXPECT_NE(svg.find("empty mass 300 kg"), std::string::npos);
  EXPECT_NE(svg.find(">selected</text>"), std::string::npos);
}

// The picture is handed over a ring at a time: however many rings, no part
// is much longer than one ring's (their places take more digits further down).
TEST(RingPicture, IsHandedOverOneRingAtATime) {
  const auto longest_part = [](size_t count) {
    std::vector<sim::RingRecord> rings(count);
    for (sim::RingRecord& ring : rings) {
      ring.vessel = "Ring";
      ring.ports = {{"E", {1, 0, 0}, {1, 0, 0}, "Aurora", 100}};
    }
    size_t longest = 0;
    sim::WriteRingSvg(
        rings, [&longest](const std::string& part) { longest = std::max(longest, part.size()); });
    return longest;
  };
  EXPECT_LT(longest_part(40), 2 * longest_part(1));
}

// Several rings, each in a place of its own: no panel of one overlaps
// another's, and all lie within the picture.
TEST(RingPicture, EachRingHasAPlaceOfItsOwn) {
  std::vector<sim::RingRecord> rings(3);
  for (size_t i = 0; i < rings.size(); ++i) {
    rings[i].vessel = "Ring" + std::to_string(i);
    rings[i].ports = {{"E", {1, 0, 0}, {1, 0, 0}, "", 0}, {"Z", {0, 0, 2}, {1, 0, 0}, "", 0}};
  }
  const std::string svg = WholeRingSvg(rings);
  const double height = std::stod(svg.substr(svg.find("height=\"") + 8));
  // Each panel's top and bottom, from its rect (x, y, width, height).
  std::vector<std::pair<double, double>> panels;
  const std::regex panel(
      R"re(<rect x="[-\d.]+" y="([-\d.]+)" width="[-\d.]+" height="([-\d.]+)" rx="10")re");
  for (std::sregex_iterator match(svg.begin(), svg.end(), panel), end; match != end; ++match) {
    const double top = std::stod((*match)[1]);
    panels.emplace_back(top, top + std::stod((*match)[2]));
  }
  ASSERT_EQ(panels.size(), 6U) << "two tiers a ring";
  for (size_t ring = 1; ring < rings.size(); ++ring) {
    for (const size_t tier : {0, 1}) {
      EXPECT_GE(panels[2 * ring + tier].first, panels[2 * ring - 1].second) << svg;
    }
  }
  EXPECT_LE(panels.back().second, height);
  for (size_t i = 0; i < rings.size(); ++i) {
    EXPECT_NE(svg.find(">Ring" + std::to_string(i) + "</text>"), std::string::npos);
  }
  // The whole of each ring's picture, its header, panels and legend: from
  // the top of its first element to the bottom of its last, every element
  // after its header and before the next ring's.
  std::vector<std::pair<double, double>> wholes;
  const std::regex element(
      R"re(<(text|rect) [^>]*?y="([-\d.]+)"(?: [^>]*?height="([-\d.]+)")?(?:[^>]*?font-size="([\d.]+)")?)re");
  for (std::sregex_iterator match(svg.begin(), svg.end(), element), end; match != end; ++match) {
    const bool header = match->str().find("font-size=\"18\"") != std::string::npos;
    const double y = std::stod((*match)[2]);
    const double size = (*match)[4].matched ? std::stod((*match)[4]) : 12.0;
    const double top = (*match)[1] == "text" ? y - size : y;
    const double bottom = (*match)[1] == "text" ? y + size / 3 : y + std::stod((*match)[3]);
    if (header) wholes.emplace_back(top, bottom);
    if (wholes.empty()) continue;
    wholes.back().first = std::min(wholes.back().first, top);
    wholes.back().second = std::max(wholes.back().second, bottom);
  }
  ASSERT_EQ(wholes.size(), rings.size()) << "a header a ring";
  for (size_t ring = 1; ring < wholes.size(); ++ring) {
    EXPECT_GE(wholes[ring].first, wholes[ring - 1].second) << "ring " << ring << "\n" << svg;
  }
}

}  // namespace
