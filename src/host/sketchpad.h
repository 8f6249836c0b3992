// The simulator's drawing surface, as handed to HUD callbacks.
#pragma once

namespace oapi {

// A surface the simulator lends a callback for the length of the call; the
// module draws on it and keeps no pointer to it.
class Sketchpad {
 public:
  // Sets the colour of the text drawn next, 0xBBGGRR; gives the one before.
  virtual unsigned int SetTextColor(unsigned int colour) = 0;
  // Draws the first len characters of text, read during the call only, with
  // their reference point at pixel (x, y); true when drawn. The module
  // terminates every text right after its len characters all the same: a
  // drawing surface of a graphics client may read it as a C string.
  virtual bool Text(int x, int y, const char* text, int len) = 0;

 protected:
  // Only the simulator makes, copies and destroys surfaces.
  Sketchpad() = default;
  Sketchpad(const Sketchpad&) = default;
  Sketchpad(Sketchpad&&) = default;
  Sketchpad& operator=(const Sketchpad&) = default;
  Sketchpad& operator=(Sketchpad&&) = default;
  ~Sketchpad() = default;
};

}  // namespace oapi
