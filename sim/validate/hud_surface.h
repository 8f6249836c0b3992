// A drawing surface of a given size that draws nothing and holds every call
// to it: each text's reference point inside the surface (on a surface too
// small for any text, within a readout's margin of it) and its length within
// the text. Allocates nothing once its first fault is known, so that frames
// can be drawn while the heap is watched.
#pragma once

#include <string>

#include "core/world.h"
#include "host/sketchpad.h"

namespace validate {

class CheckingSketchpad final : public oapi::Sketchpad {
 public:
  CheckingSketchpad(int width, int height) : width_(width), height_(height) {}

  unsigned int SetTextColor(unsigned int colour) override;
  bool Text(int x, int y, const char* text, int len) override;

  int texts() const { return texts_; }
  // The first call that broke the surface's bounds, described; "" for none.
  std::string Fault() const;

 private:
  enum class FaultKind { kNone, kNullText, kNegativeLength, kPastTheText, kOutside };
  int width_;
  int height_;
  unsigned int colour_ = 0;
  int texts_ = 0;
  // The first faulty call: what was wrong, and its position and length.
  FaultKind fault_ = FaultKind::kNone;
  int fault_x_ = 0;
  int fault_y_ = 0;
  int fault_length_ = 0;
};

// One HUD frame of the vessel on the surface, in the mode, as the simulator
// draws it; whether the module said it drew.
bool DrawHud(const VesselObject& vessel, int width, int height, int mode,
             CheckingSketchpad& sketchpad);

}  // namespace validate
