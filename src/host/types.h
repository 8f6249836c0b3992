// The simulator's plain types, as a vessel module sees them.
#pragma once

#include "host/system.h"

// A vector of three doubles. Positions are metres in the vessel's own frame,
// whose z axis is the vessel's axis, and directions unit vectors in it; a
// vector of one value per axis of another quantity is in that quantity's
// units.
struct VECTOR3 {
  double x;
  double y;
  double z;
};

// Opaque handles. The simulator owns what they point to and keeps each valid
// while its object exists; a module only passes them back.
struct VesselObject;      // a vessel of the simulation
struct AttachmentObject;  // one attachment point of a vessel
struct AirfoilObject;     // one airfoil of a vessel
// A vessel, as ovcInit and the object functions take it.
using VesselHandle = VesselObject*;
// An attachment point, as CreateAttachment gives it.
using AttachmentHandle = AttachmentObject*;
// An airfoil, as CreateAirfoil3 gives it.
using AirfoilHandle = AirfoilObject*;

// The HUD drawing area, in pixels of the drawing surface.
struct HUDPAINTSPEC {
  int W;   // width
  int H;   // height
  int CX;  // the centre's x
  int CY;  // the centre's y
};

// One ground contact point: its position, then four contact parameters that
// the simulator defines and a module passes through unchanged.
struct TOUCHDOWNVTX {
  VECTOR3 pos;
  double stiffness;
  double damping;
  double mu;
  double mu_lng;
};

// The plane in which an airfoil's lift acts.
enum AIRFOIL_ORIENTATION { LIFT_VERTICAL = 0, LIFT_HORIZONTAL = 1 };

// Mesh visibility modes, for SetMeshVisibilityMode: a bit set.
const unsigned short MESHVIS_EXTERNAL = 1;  // seen from outside
const unsigned short MESHVIS_COCKPIT = 2;   // seen from the vessel's own cockpit
const unsigned short MESHVIS_ALWAYS = MESHVIS_EXTERNAL | MESHVIS_COCKPIT;  // seen from both

// The interface through which a module's vessel talks to the simulator.
class VESSEL;

// An airfoil's coefficient function. The simulator calls it on its
// simulation thread whenever it needs the airfoil's forces, for as long as
// the vessel exists: the vessel, the angle of attack (radians), the Mach
// number, the Reynolds number and the context given to CreateAirfoil3 in;
// the function must write all three coefficients (no unit): lift, moment,
// drag. The pointers are valid during the call only.
using AirfoilCoeffFunc = void (*)(VESSEL* vessel, double aoa, double mach, double reynolds,
                                  void* context, double* cl, double* cm, double* cd);
