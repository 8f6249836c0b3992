// The recording sketchpad: each call as it was given.
#include "core/recording_sketchpad.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingSketchpad, RecordsExactlyTheGivenLengthAndTheColourInOrder) {
  sim::RecordingSketchpad sketchpad;
  // SetTextColor returns the colour it replaces, 0 at first, so the second call returns the first
  // colour; both calls are recorded, as entries 0 and 1.
  EXPECT_EQ(sketchpad.SetTextColor(0x123456), 0U);
  EXPECT_EQ(sketchpad.SetTextColor(0x66ff66), 0x123456U);
  // Only the given length is kept: "abc" is recorded, and terminated is false because the sixth
  // byte is 'd', whereas "abc" with length 3 has its terminator there.
  EXPECT_TRUE(sketchpad.Text(3, -4, "abcdef", 3));
  EXPECT_TRUE(sketchpad.Text(0, 0, "abc", 3));
  ASSERT_EQ(sketchpad.calls().size(), 4U);
  EXPECT_FALSE(sketchpad.calls()[2].terminated) << "the byte after the length is 'd'";
  EXPECT_TRUE(sketchpad.calls()[3].terminated);
  EXPECT_EQ(sketchpad.calls()[1].colour, 0x66ff66U);
  EXPECT_EQ(sketchpad.calls()[2].kind, sim::SketchpadCall::Kind::kText);
  EXPECT_EQ(sketchpad.calls()[2].Text(), "abc");
  EXPECT_EQ(sketchpad.calls()[2].x, 3);
  EXPECT_EQ(sketchpad.calls()[2].y, -4);
  EXPECT_EQ(sketchpad.calls()[2].length, 3);
  sketchpad.Clear();
  EXPECT_TRUE(sketchpad.calls().empty());
}

}  // namespace
