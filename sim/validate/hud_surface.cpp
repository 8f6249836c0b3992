#include "validate/hud_surface.h"

#include <cstring>

#include "host/vessel.h"
#include "validate/module_call.h"

namespace validate {

namespace {

// A surface narrower or lower than this holds no text a HUD could show, so a
// readout's margins may lie beyond it.
constexpr int kSmallestTextRoom = 64;

// Whether a text's reference point at that coordinate lies outside a surface
// of that size: off it, or, on a surface too small for any text, farther
// than a readout's margin.
bool Outside(int coordinate, int size) {
  return coordinate < 0 || coordinate >= (size < kSmallestTextRoom ? kSmallestTextRoom : size);
}

}  // namespace

unsigned int CheckingSketchpad::SetTextColor(unsigned int colour) {
  const unsigned int before = colour_;
  colour_ = colour;
  return before;
}

bool CheckingSketchpad::Text(int x, int y, const char* text, int len) {
  ++texts_;
  if (fault_ != FaultKind::kNone) return true;
  if (text == nullptr) {
    fault_ = FaultKind::kNullText;
  } else if (len < 0) {
    fault_ = FaultKind::kNegativeLength;
  } else if (std::memchr(text, '\0', static_cast<size_t>(len)) != nullptr) {
    fault_ = FaultKind::kPastTheText;
  } else if (Outside(x, width_) || Outside(y, height_)) {
    fault_ = FaultKind::kOutside;
  }
  fault_x_ = x;
  fault_y_ = y;
  fault_length_ = len;
  return true;
}

std::string CheckingSketchpad::Fault() const {
  const std::string length = std::to_string(fault_length_);
  switch (fault_) {
    case FaultKind::kNone:
      return "";
    case FaultKind::kNullText:
      return "Text with a null text";
    case FaultKind::kNegativeLength:
      return "Text with the length " + length;
    case FaultKind::kPastTheText:
      return "Text with the length " + length + ", past the text's end";
    case FaultKind::kOutside:
      break;
  }
  return "Text at (" + std::to_string(fault_x_) + ", " + std::to_string(fault_y_) +
         ") outside the " + std::to_string(width_) + "x" + std::to_string(height_) + " surface";
}

bool DrawHud(const VesselObject& vessel, int width, int height, int mode,
             CheckingSketchpad& sketchpad) {
  const HUDPAINTSPEC spec = {width, height, width / 2, height / 2};
  BeginCall("clbkDrawHUD (mode %d, surface %dx%d)", mode, width, height);
  const bool drew = sim::Callbacks(vessel).clbkDrawHUD(mode, &spec, &sketchpad);
  EndCall();
  return drew;
}

}  // namespace validate
