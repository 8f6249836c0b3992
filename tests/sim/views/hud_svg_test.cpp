// The HUD frame's picture: its caption and its escaped texts.
#include "views/hud_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The picture is expected to be 512 high, 32 more than the 480-pixel HUD, leaving room for the
// caption. The time shows at two decimals (1.5 as 1.50), and the HUD area is a black rect of its
// own size.
TEST(HudFrame, CaptionSitsBelowTheHudArea) {
  sim::HudFrame frame{"Ring", 1.5, 640, 480, 2, {}};
  const std::string svg = sim::HudFrameSvg(frame);
  EXPECT_NE(svg.find("height=\"512\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect width=\"640\" height=\"480\" fill=\"black\"/>"), std::string::npos);
  EXPECT_NE(svg.find(">Ring \u00b7 t = 1.50 s \u00b7 HUD 640 \u00d7 480 \u00b7 mode 2</text>"),
            std::string::npos)
      << svg;
}

TEST(HudSvg, EscapesTheTextsItDraws) {
  const std::vector<sim::HudCall> calls = {
      {sim::HudCall::Kind::kSetTextColor, 0x66FF66, 0, 0, ""},
      {sim::HudCall::Kind::kText, 0, 10, 20, "<a & \"b\">\x01"},
  };
  const std::string svg = sim::HudSvg(calls, 100, 50);
  // Each markup character must come out escaped, and the control byte \x01 is expected as a
  // question mark.
  EXPECT_NE(svg.find(">&lt;a &amp; &quot;b&quot;&gt;?</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#66ff66\""), std::string::npos) << svg;
  EXPECT_EQ(svg.rfind("<svg ", 0), 0U) << svg;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
